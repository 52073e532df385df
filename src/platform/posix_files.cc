/*
 * Works on files through POSIX calls, with relative paths taken from the current directory.
 * Reading returns a whole file as bytes, while opening for writing hands out an object that owns
 * the descriptor and writes at explicit offsets. Failed calls mostly become a RuntimeError
 * carrying the path and errno; the existence, stamp and permission calls don't throw. For contents
 * to last through a crash, a caller syncs the file, renames it into place, then syncs the
 * directory. A lock is held for as long as the returned object lives.
 */
#include "platform/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/runtime_error.h"

namespace platform {

namespace {

// The default argument is evaluated at the call, so errno is captured before anything in here can
// change it. Callers that clean up first must save errno and pass it.
[[noreturn]] void fail(const std::string& path, bool writing, int err = errno) {
  throw RuntimeError(errorCodeFromErrno(err, writing), path, std::strerror(err), err);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int close() {
    // The descriptor is forgotten even when close fails: Linux has released the number by then,
    // and a second close from the destructor could hit a file opened since.
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

class PosixFile : public WritableFile {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  uint64_t size() override {
    struct stat st;
    if (fstat(fd_.get(), &st) != 0) fail(path_, true);
    return static_cast<uint64_t>(st.st_size);
  }

  void writeAt(uint64_t offset, std::string_view bytes) override {
    size_t done = 0;
    // pwrite may take fewer bytes than asked. With 10 bytes for offset 100 and 4 taken, the next
    // turn writes 6 at 104.
    while (done < bytes.size()) {
      ssize_t n = pwrite(fd_.get(), bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(path_, true);
      // No progress without an error would loop forever, so it is reported as a full disk.
      if (n == 0) fail(path_, true, ENOSPC);
      done += static_cast<size_t>(n);
    }
  }

  void append(std::string_view bytes) override { writeAt(size(), bytes); }

  void truncate(uint64_t length) override {
    if (ftruncate(fd_.get(), static_cast<off_t>(length)) != 0) fail(path_, true);
  }

  void sync() override {
    // Flushes the data and the size needed to read it back, but not the file's name; a new or
    // renamed file needs syncDirectory too.
    if (fdatasync(fd_.get()) != 0) fail(path_, true);
  }

  void close() override {
    if (fd_.close() != 0) fail(path_, true);
  }

 private:
  FileDescriptor fd_;
  std::string path_;
};

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

bool isDirectory(const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Some file systems leave the type unknown, and a link may lead to a directory, so both are
  // settled by stat, which follows links. A dangling link counts as no directory.
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st;
  // The bare name resolves only because list() reads the current directory.
  return stat(entry.d_name, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<DirectoryEntry> PosixFiles::list() {
  std::unique_ptr<DIR, DirCloser> dir(opendir("."));
  if (!dir) fail(".", false);
  std::vector<DirectoryEntry> entries;
  errno = 0;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({std::string(name), isDirectory(*entry)});
    // readdir returns null both at the end and on an error; only errno tells them apart. It is
    // cleared again here because isDirectory's stat may have set it.
    errno = 0;
  }
  if (errno != 0) fail(".", false);
  return entries;
}

bool PosixFiles::exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::optional<FileStamp> PosixFiles::stamp(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_size),
                   int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::string PosixFiles::read(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(path, false);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path, false);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::unique_ptr<WritableFile> PosixFiles::open(const std::string& path, OpenMode mode,
                                               bool& created) {
  const int keep = mode == OpenMode::kReplace ? O_TRUNC : 0;
  // O_EXCL makes the creation and the answer in created one atomic step. Only an existing file
  // reaches the second open, where kReplace empties it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | keep);
  if (fd < 0) fail(path, true);
  return std::make_unique<PosixFile>(fd, path);
}

namespace {

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }  // the close drops the lock
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;

 private:
  int fd_;
};

// The process holding a flock on the file fd is open on, from the system's
// table of locks ("1: FLOCK  ADVISORY  WRITE 4711 08:01:123456 0 EOF", the
// device's numbers in hexadecimal); 0 when it is not found.
int flockHolder(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return 0;
  char wanted[64];
  snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
           static_cast<unsigned long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // A waiting request has "->" as its second field, so it fails the kind test and only holders
    // match.
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    if (!(fields >> number >> kind >> mode >> access >> pid >> file)) continue;
    if (kind == "FLOCK" && file == wanted) return std::atoi(pid.c_str());
  }
  return 0;
}

}  // namespace

LockOutcome PosixFiles::lock(const std::string& path) {
  LockOutcome outcome;
  // Open for reading only: a lock needs no more, and a file system may then
  // still be made read-only under the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  outcome.created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path, true);
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    outcome.lock = std::make_unique<PosixFileLock>(fd);
  } else {
    // Saved because flockHolder and close may overwrite errno.
    const int err = errno;
    if (err == EWOULDBLOCK) outcome.holderPid = flockHolder(fd);
    ::close(fd);
    if (err != EWOULDBLOCK) fail(path, true, err);
  }
  return outcome;
}

void PosixFiles::copyPermissions(const std::string& from, const std::string& to) {
  struct stat old;
  if (stat(from.c_str(), &old) == 0) chmod(to.c_str(), old.st_mode & 07777);
}

void PosixFiles::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail(to, true);
}

void PosixFiles::remove(const std::string& path) {
  if (unlink(path.c_str()) != 0) fail(path, true);
}

void PosixFiles::syncDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  // Keeps the slash, so "/x" gives "/" and "a/b" gives "a/"; a bare name gives ".".
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || fsync(dir.get()) != 0) fail(path, true);
}

uint64_t PosixFiles::freeSpace() {
  struct statvfs vfs;
  if (statvfs(".", &vfs) != 0) fail(".", false);
  // Blocks open to unprivileged users, widened before multiplying: 1000 blocks of 4096 give
  // 4096000 bytes.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace platform
