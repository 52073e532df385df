// Files of the current directory, reached through the Files interface: the
// real one (PosixFiles), an in-memory one for tests, and the tests'
// fault-injecting wrapper that drops what was not yet durable at a simulated
// power cut. On top of it, the DOS-style operations of the programs: names
// found without regard to case, wildcard lists in directory order, whole-file
// writes that replace the old file atomically and record writes that are
// synced before they return. Every failure throws RuntimeError with the
// file's name as its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
};

// What tells one state of a file's contents from another without reading
// it: its size and the time of its last change.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// A file open for writing. Nothing written is durable before sync().
class WritableFile {
 public:
  virtual ~WritableFile() = default;
  virtual uint64_t size() = 0;
  virtual void writeAt(uint64_t offset, std::string_view bytes) = 0;
  virtual void append(std::string_view bytes) = 0;
  virtual void truncate(uint64_t length) = 0;
  // Makes the file's contents durable (not its directory entry).
  virtual void sync() = 0;
  // Closes now, so that a failure of the close itself is reported.
  virtual void close() = 0;
};

// An advisory lock on a file, held until the object goes; the system drops
// it when the process ends by any death.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// What lock() got: the lock, or else the process that holds it.
struct LockOutcome {
  std::unique_ptr<FileLock> lock;  // null: another process holds one
  int holderPid = 0;               // that process, 0 when the system does not tell
  bool created = false;            // the file was made by this call
};

enum class OpenMode {
  kUpdate,   // created when missing, the contents kept
  kReplace,  // created when missing, emptied otherwise
};

// Paths are names in the current directory, or paths with a '/' taken as
// they are. A new, renamed or removed entry is durable only once its
// directory was synced.
class Files {
 public:
  virtual ~Files() = default;
  // The entries of the current directory but "." and "..", in directory order.
  virtual std::vector<DirectoryEntry> list() = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual std::string read(const std::string& path) = 0;
  // The file's stamp; none when it is not there or cannot be asked.
  virtual std::optional<FileStamp> stamp(const std::string& path) = 0;
  // created tells whether the file was made by this call.
  virtual std::unique_ptr<WritableFile> open(const std::string& path, OpenMode mode,
                                             bool& created) = 0;
  // Takes an exclusive advisory lock on the file, created when missing
  // (throws when it cannot be made or opened).
  virtual LockOutcome lock(const std::string& path) = 0;
  // Gives to the file the access rights of another, when that one exists.
  virtual void copyPermissions(const std::string& from, const std::string& to) = 0;
  virtual void rename(const std::string& from, const std::string& to) = 0;
  virtual void remove(const std::string& path) = 0;
  // Syncs the directory that holds path.
  virtual void syncDirectory(const std::string& path) = 0;
  // Free bytes on the file system of the current directory.
  virtual uint64_t freeSpace() = 0;
};

namespace files {

// The name of an existing entry of the current directory that matches name
// without regard to case (an exact match wins), or name itself when none does.
std::string resolve(Files& files, std::string_view name);
bool exists(Files& files, std::string_view name);

// Entries of the current directory matching a DOS mask such as "*.PAR" or
// "*.*" (case-insensitive, '?' one character, '*' any run), in directory
// order. Directories are left out unless includeDirectories.
std::vector<std::string> listMatching(Files& files, std::string_view mask,
                                      bool includeDirectories = false);

// The directory that holds the running program (from /proc/self/exe), or an
// empty string when the system does not tell.
std::string executableDirectory();

// Whole-file read; throws when the file cannot be opened or read.
std::string readAll(Files& files, std::string_view name);

// Writes the whole file through a temporary file in the same directory that
// is synced and renamed over the old one, the directory synced after: a
// crash or a power cut leaves the old or the new. The temporary is named
// ".NAME.PID.tmp" after the target and the process.
void replaceWhole(Files& files, std::string_view name, std::string_view bytes);

// Whether replaceWhole can write name: its temporary is created and removed
// again. Throws the run-time error of the first step that fails.
void checkWritable(Files& files, std::string_view name);

// Removes from the current directory the temporaries of replaceWhole that a
// process killed on the way left behind (those whose process is gone), so
// that they do not pile up from run to run.
void removeStaleTemporaries(Files& files);

// Writes bytes at offset of the file (created when missing, its directory
// then synced too) and syncs them before returning. A write that fails (a
// full disk, a size limit) cuts the file back to its old length, so no torn
// tail is left behind.
void writeAtSynced(Files& files, std::string_view name, uint64_t offset, std::string_view bytes);

// Bytes at their offsets, written together and synced once.
struct Placed {
  uint64_t offset = 0;
  std::string_view bytes;
};
void writeAtSynced(Files& files, std::string_view name, const std::vector<Placed>& pieces);

// Appends bytes to the file (created when missing) and syncs them; a
// failure cuts the file back as writeAtSynced does.
void appendSynced(Files& files, std::string_view name, std::string_view bytes);

// Cuts the file to length bytes and syncs it.
void truncateSynced(Files& files, std::string_view name, uint64_t length);

// Splits text file contents into lines: CR LF, LF or CR end a line; a last
// line without an ending counts; a trailing Ctrl-Z ends the text.
std::vector<std::string> splitLines(std::string_view text);

// Joins lines into the CR LF text of the programs' text files.
std::string joinCrlf(const std::vector<std::string>& lines);

}  // namespace files
}  // namespace platform
