#include "platform/files.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime_error.h"

namespace platform::files {

namespace {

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

// Runs the operation; a failure is reported with the name as the program
// gave it, not as it was found in the directory.
template <typename Operation>
auto reportedAs(std::string_view name, Operation operation) {
  try {
    return operation();
  } catch (const RuntimeError& e) {
    if (e.place() == name) throw;
    throw RuntimeError(e.code(), std::string(name), e.reason(), e.systemError());
  }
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

// Writes through write(file) and syncs; a failure cuts the file back to its
// old length, which holds only whole records. A new file's directory is
// synced too, so that the file lasts.
template <typename Write>
void writeSynced(Files& files, std::string_view name, Write write) {
  reportedAs(name, [&] {
    const std::string path = resolve(files, name);
    bool created = false;
    std::unique_ptr<WritableFile> file = files.open(path, OpenMode::kUpdate, created);
    const uint64_t before = file->size();
    try {
      write(*file);
      file->sync();
    } catch (...) {
      try {
        file->truncate(before);
        file->sync();
      } catch (const RuntimeError&) {
        // The first failure is the one reported.
      }
      throw;
    }
    file->close();
    if (created) files.syncDirectory(path);
  });
}

}  // namespace

std::string resolve(Files& files, std::string_view name) {
  std::string exact(name);
  if (name.empty() || name.find('/') != std::string_view::npos || files.exists(exact)) return exact;
  for (const DirectoryEntry& entry : files.list())
    if (equalsIgnoringCase(entry.name, name)) return entry.name;
  return exact;
}

std::string executableDirectory() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

bool exists(Files& files, std::string_view name) {
  return files.exists(resolve(files, name));
}

std::vector<std::string> listMatching(Files& files, std::string_view mask,
                                      bool includeDirectories) {
  std::vector<std::string> names;
  for (DirectoryEntry& entry : files.list())
    if (maskMatches(mask, entry.name) && (includeDirectories || !entry.isDirectory))
      names.push_back(std::move(entry.name));
  return names;
}

std::string readAll(Files& files, std::string_view name) {
  return reportedAs(name, [&] { return files.read(resolve(files, name)); });
}

void replaceWhole(Files& files, std::string_view name, std::string_view bytes) {
  reportedAs(name, [&] {
    const std::string target = resolve(files, name);
    const std::string temp = temporaryName(target);
    try {
      bool created = false;
      std::unique_ptr<WritableFile> file = files.open(temp, OpenMode::kReplace, created);
      files.copyPermissions(target, temp);
      file->append(bytes);
      file->sync();
      file->close();
      files.rename(temp, target);
    } catch (...) {
      try {
        if (files.exists(temp)) files.remove(temp);
      } catch (const RuntimeError&) {
        // The first failure is the one reported.
      }
      throw;
    }
    files.syncDirectory(target);
  });
}

void checkWritable(Files& files, std::string_view name) {
  const std::string temp = temporaryName(resolve(files, name));
  bool created = false;
  files.open(temp, OpenMode::kReplace, created)->close();
  files.remove(temp);
}

void removeStaleTemporaries(Files& files) {
  for (const DirectoryEntry& entry : files.list()) {
    const pid_t owner = temporaryOwner(entry.name);
    // Signal 0 asks whether the process exists; EPERM means it does, under
    // another user, so only ESRCH counts as gone.
    if (owner > 0 && owner != getpid() && !entry.isDirectory && kill(owner, 0) != 0 &&
        errno == ESRCH) {
      try {
        files.remove(entry.name);
      } catch (const RuntimeError&) {
        // Another start may have taken it first; what is left is harmless.
      }
    }
  }
}

void writeAtSynced(Files& files, std::string_view name, uint64_t offset, std::string_view bytes) {
  writeSynced(files, name, [&](WritableFile& file) { file.writeAt(offset, bytes); });
}

void writeAtSynced(Files& files, std::string_view name, const std::vector<Placed>& pieces) {
  writeSynced(files, name, [&](WritableFile& file) {
    for (const Placed& piece : pieces) file.writeAt(piece.offset, piece.bytes);
  });
}

void appendSynced(Files& files, std::string_view name, std::string_view bytes) {
  writeSynced(files, name, [&](WritableFile& file) { file.append(bytes); });
}

void truncateSynced(Files& files, std::string_view name, uint64_t length) {
  writeSynced(files, name, [&](WritableFile& file) { file.truncate(length); });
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
