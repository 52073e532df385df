#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/runtime_error.h"

namespace platform::files {

namespace {

[[noreturn]] void fail(std::string_view name, bool writing, int err = errno) {
  throw RuntimeError(errorCodeFromErrno(err, writing), std::string(name), std::strerror(err));
}

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// Glob match without regard to case: '?' one character, '*' any run.
bool globMatch(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || lowerAscii(mask[m]) == lowerAscii(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// A DOS mask: as a glob, except that a trailing ".*" also matches a name
// without an extension ("*.*" lists every file, as DOS did).
bool maskMatches(std::string_view mask, std::string_view name) {
  if (globMatch(mask, name)) return true;
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return globMatch(mask.substr(0, mask.size() - 2), name);
  return false;
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// Calls visit(entry) for every entry of the current directory but "." and
// "..", in directory order, until it returns false.
template <typename Visit>
void forEachEntry(Visit visit) {
  std::unique_ptr<DIR, DirCloser> dir(opendir("."));
  if (!dir) fail(".", false);
  errno = 0;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != ".." && !visit(*entry)) return;
    errno = 0;
  }
  if (errno != 0) fail(".", false);
}

bool isDirectory(const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
  struct stat st;
  return stat(entry.d_name, &st) == 0 && S_ISDIR(st.st_mode);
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
  // Closes now, so that a failure of the close itself can be reported.
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void writeFully(int fd, std::string_view name, std::string_view bytes, off_t offset,
                bool positioned) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = positioned ? pwrite(fd, bytes.data() + done, bytes.size() - done,
                                    offset + static_cast<off_t>(done))
                           : write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name, true);
    if (n == 0) fail(name, true, ENOSPC);
    done += static_cast<size_t>(n);
  }
}

// Syncs the directory that holds path, so that a new or renamed entry lasts.
void syncDirectory(std::string_view name, const std::string& path) {
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  FileDescriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || fsync(dir.get()) != 0) fail(name, true);
}

// Opens the file for writing, creating it when missing; created tells which.
int openForWriting(std::string_view name, const std::string& path, int extraFlags, bool& created) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | extraFlags, 0666);
  created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | extraFlags);
  if (fd < 0) fail(name, true);
  return fd;
}

void writeSynced(std::string_view name, std::string_view bytes, bool append, uint64_t offset) {
  bool created = false;
  std::string path = resolve(name);
  FileDescriptor fd(openForWriting(name, path, append ? O_APPEND : 0, created));
  struct stat before;
  if (fstat(fd.get(), &before) != 0) fail(name, true);
  try {
    writeFully(fd.get(), name, bytes, static_cast<off_t>(offset), !append);
    if (fdatasync(fd.get()) != 0) fail(name, true);
  } catch (...) {
    // A write cut short (a full disk, a size limit) leaves part of a record
    // past the old end: the file goes back to its old length, which holds
    // only whole records.
    if (ftruncate(fd.get(), before.st_size) == 0) fdatasync(fd.get());
    throw;
  }
  if (fd.close() != 0) fail(name, true);
  if (created) syncDirectory(name, path);
}

constexpr std::string_view kTemporaryEnding = ".tmp";

// ".NAME.PID.tmp" beside the target (a leading dot keeps it out of the
// contest lists).
std::string temporaryName(const std::string& target) {
  size_t slash = target.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, base) + "." + target.substr(base) + "." + std::to_string(getpid()) +
         std::string(kTemporaryEnding);
}

// The process that named a temporary of replaceWhole, or 0 when the name is
// not one.
pid_t temporaryOwner(std::string_view name) {
  if (name.size() < 2 || name[0] != '.' || !name.ends_with(kTemporaryEnding)) return 0;
  name.remove_suffix(kTemporaryEnding.size());
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= 1 || dot + 1 == name.size()) return 0;
  pid_t pid = 0;
  for (char c : name.substr(dot + 1)) {
    if (c < '0' || c > '9' || pid > 10000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace

std::string resolve(std::string_view name) {
  std::string exact(name);
  if (name.empty() || name.find('/') != std::string_view::npos) return exact;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return exact;
  std::string found = exact;
  forEachEntry([&](const dirent& entry) {
    if (!equalsIgnoringCase(entry.d_name, name)) return true;
    found = entry.d_name;
    return false;
  });
  return found;
}

std::string executableDirectory() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

bool exists(std::string_view name) {
  struct stat st;
  return stat(resolve(name).c_str(), &st) == 0;
}

std::vector<std::string> listMatching(std::string_view mask, bool includeDirectories) {
  std::vector<std::string> names;
  forEachEntry([&](const dirent& entry) {
    if (maskMatches(mask, entry.d_name) && (includeDirectories || !isDirectory(entry)))
      names.emplace_back(entry.d_name);
    return true;
  });
  return names;
}

uint64_t freeSpace() {
  struct statvfs vfs;
  if (statvfs(".", &vfs) != 0) fail(".", false);
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

std::string readAll(std::string_view name) {
  FileDescriptor fd(open(resolve(name).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(name, false);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(name, false);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

void replaceWhole(std::string_view name, std::string_view bytes) {
  std::string target = resolve(name);
  std::string temp = temporaryName(target);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(name, true);
  FileDescriptor file(fd);
  try {
    struct stat old;
    if (stat(target.c_str(), &old) == 0) fchmod(file.get(), old.st_mode & 07777);
    writeFully(file.get(), name, bytes, 0, false);
    if (fsync(file.get()) != 0) fail(name, true);
    if (file.close() != 0) fail(name, true);
    if (rename(temp.c_str(), target.c_str()) != 0) fail(name, true);
  } catch (...) {
    unlink(temp.c_str());
    throw;
  }
  syncDirectory(name, target);
}

void removeStaleTemporaries() {
  std::vector<std::string> stale;
  forEachEntry([&](const dirent& entry) {
    const pid_t owner = temporaryOwner(entry.d_name);
    struct stat st;
    // Signal 0 asks whether the process exists; EPERM means it does, under
    // another user, so only ESRCH counts as gone.
    if (owner > 0 && owner != getpid() && kill(owner, 0) != 0 && errno == ESRCH &&
        lstat(entry.d_name, &st) == 0 && S_ISREG(st.st_mode))
      stale.emplace_back(entry.d_name);
    return true;
  });
  for (const std::string& name : stale) unlink(name.c_str());
}

void writeAtSynced(std::string_view name, uint64_t offset, std::string_view bytes) {
  writeSynced(name, bytes, false, offset);
}

void appendSynced(std::string_view name, std::string_view bytes) {
  writeSynced(name, bytes, true, 0);
}

std::vector<std::string> splitLines(std::string_view text) {
  // Ctrl-Z is the end of a DOS text file.
  if (size_t eof = text.find('\x1A'); eof != std::string_view::npos) text = text.substr(0, eof);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

std::string joinCrlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace platform::files
