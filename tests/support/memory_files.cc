/*
 * Keeps a flat directory in memory as a list of names, each with a shared string of bytes. Handles
 * share that string, so they keep working after their file is renamed or removed, as open files do
 * on POSIX. Most calls look a name up through find(), and those that need a file which isn't there
 * throw through missing(). Writes show at once to every reader of the same string. Locks are names
 * in a separate set, shared with the lock objects.
 */
#include "support/memory_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/runtime_error.h"

namespace testing_support {

namespace {

// Being noreturn, it can end a function such as read() that must otherwise return a value.
[[noreturn]] void missing(const std::string& path) {
  throw platform::RuntimeError(platform::error_code::kFileNotFound, path, std::strerror(ENOENT));
}

class MemoryFile : public platform::WritableFile {
 public:
  explicit MemoryFile(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() override { return bytes_->size(); }
  void writeAt(uint64_t offset, std::string_view bytes) override {
    // Growing first fills any gap with zeros and keeps replace from throwing: 3 bytes at offset 8
    // of a 5-byte file make it 11 long, with bytes 5 to 7 zero.
    if (bytes_->size() < offset + bytes.size()) bytes_->resize(offset + bytes.size(), '\0');
    bytes_->replace(offset, bytes.size(), bytes);
  }
  void append(std::string_view bytes) override { bytes_->append(bytes); }
  void truncate(uint64_t length) override { bytes_->resize(length, '\0'); }
  void sync() override {}
  void close() override {}

 private:
  std::shared_ptr<std::string> bytes_;
};

}  // namespace

// The result points into entries_, so it must not be kept across a change to that list. Null means
// that there is no such file.
std::shared_ptr<std::string>* MemoryFiles::find(const std::string& path) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& entry) { return entry.first == path; });
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<platform::DirectoryEntry> MemoryFiles::list() {
  std::vector<platform::DirectoryEntry> names;
  for (const auto& entry : entries_) names.push_back({entry.first, false});
  return names;
}

bool MemoryFiles::exists(const std::string& path) {
  return find(path) != nullptr;
}

std::optional<platform::FileStamp> MemoryFiles::stamp(const std::string& path) {
  auto* bytes = find(path);
  if (bytes == nullptr) return std::nullopt;
  // A hash of the contents stands where a time of change would, so an edit that keeps the size
  // still alters the stamp, while writing the same bytes back does not.
  return platform::FileStamp{(*bytes)->size(),
                             static_cast<int64_t>(std::hash<std::string>{}(**bytes))};
}

std::string MemoryFiles::read(const std::string& path) {
  if (auto* bytes = find(path)) return **bytes;
  missing(path);
}

std::unique_ptr<platform::WritableFile> MemoryFiles::open(const std::string& path,
                                                          platform::OpenMode mode, bool& created) {
  auto* bytes = find(path);
  // An existing file is emptied in place when replaced, so handles opened earlier see it empty
  // too; in other modes its bytes stay.
  created = bytes == nullptr;
  if (created) {
    entries_.emplace_back(path, std::make_shared<std::string>());
    bytes = &entries_.back().second;
  } else if (mode == platform::OpenMode::kReplace) {
    (*bytes)->clear();
  }
  return std::make_unique<MemoryFile>(*bytes);
}

void MemoryFiles::rename(const std::string& from, const std::string& to) {
  auto* source = find(from);
  if (source == nullptr) missing(from);
  // Holds the bytes by a pointer of its own, because the source's entry may be erased below. A
  // missing source throws even when both names are equal.
  std::shared_ptr<std::string> bytes = *source;
  if (from == to) return;
  // An existing target keeps its place in the list and takes the source's bytes, while handles
  // open on it keep the old ones. Otherwise the source's entry is renamed where it stands.
  if (auto* target = find(to)) {
    *target = bytes;
    remove(from);
  } else {
    for (auto& entry : entries_)
      if (entry.first == from) entry.first = to;
  }
}

namespace {

// Holds the name locked until destroyed. It shares ownership of the set, so it can outlive the
// MemoryFiles that gave it.
class MemoryLock : public platform::FileLock {
 public:
  MemoryLock(std::shared_ptr<std::set<std::string>> locked, std::string path)
      : locked_(std::move(locked)), path_(std::move(path)) {}
  ~MemoryLock() override { locked_->erase(path_); }

 private:
  std::shared_ptr<std::set<std::string>> locked_;
  std::string path_;
};

}  // namespace

platform::LockOutcome MemoryFiles::lock(const std::string& path) {
  platform::LockOutcome outcome;
  outcome.created = find(path) == nullptr;
  // Locking a missing file creates it empty, and it stays after the lock is released.
  if (outcome.created) entries_.emplace_back(path, std::make_shared<std::string>());
  if (!locked_->insert(path).second) {
    // The locks exist within this process alone, so the holder of a name already in the set is
    // this process itself. The outcome then carries no new lock.
    outcome.holderPid = static_cast<int>(getpid());
    return outcome;
  }
  outcome.lock = std::make_unique<MemoryLock>(locked_, path);
  return outcome;
}

void MemoryFiles::remove(const std::string& path) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& entry) { return entry.first == path; });
  if (it == entries_.end()) missing(path);
  // Drops the entry alone: the bytes live on while a handle shares them, and a lock on the name
  // stays held.
  entries_.erase(it);
}

void MemoryFiles::put(const std::string& name, std::string bytes) {
  // Gives the name a new string, unlike a replacing open, so handles opened before go on with the
  // old bytes.
  if (auto* existing = find(name)) {
    *existing = std::make_shared<std::string>(std::move(bytes));
  } else {
    entries_.emplace_back(name, std::make_shared<std::string>(std::move(bytes)));
  }
}

}  // namespace testing_support
