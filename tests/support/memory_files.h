// Files kept in memory: a directory of named byte strings in the order they
// were made. A file open for writing follows its contents through a rename,
// as an open file does.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testing_support {

class MemoryFiles : public platform::Files {
 public:
  std::vector<platform::DirectoryEntry> list() override;
  bool exists(const std::string& path) override;
  std::string read(const std::string& path) override;
  // The contents' size and a hash of them for the time of the change.
  std::optional<platform::FileStamp> stamp(const std::string& path) override;
  std::unique_ptr<platform::WritableFile> open(const std::string& path, platform::OpenMode mode,
                                               bool& created) override;
  // One lock per name at a time, held by this process.
  platform::LockOutcome lock(const std::string& path) override;
  void copyPermissions(const std::string&, const std::string&) override {}
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) override;
  void syncDirectory(const std::string&) override {}
  uint64_t freeSpace() override { return 1u << 30; }

  // Puts a file in place, as a test's starting point.
  void put(const std::string& name, std::string bytes);

 private:
  std::shared_ptr<std::string>* find(const std::string& path);

  std::vector<std::pair<std::string, std::shared_ptr<std::string>>> entries_;
  std::shared_ptr<std::set<std::string>> locked_ = std::make_shared<std::set<std::string>>();
};

}  // namespace testing_support
