// The files of the machine, through the POSIX calls.
#pragma once

#include "platform/files.h"

namespace platform {

class PosixFiles : public Files {
 public:
  std::vector<DirectoryEntry> list() override;
  bool exists(const std::string& path) override;
  std::string read(const std::string& path) override;
  std::optional<FileStamp> stamp(const std::string& path) override;
  std::unique_ptr<WritableFile> open(const std::string& path, OpenMode mode,
                                     bool& created) override;
  // flock, so that the lock belongs to its open file and no other close of
  // the file by this process drops it; the holder's process from /proc/locks.
  LockOutcome lock(const std::string& path) override;
  void copyPermissions(const std::string& from, const std::string& to) override;
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) override;
  void syncDirectory(const std::string& path) override;
  uint64_t freeSpace() override;
};

}  // namespace platform
