// Files that can lose power. Over another Files, it keeps apart what was made
// durable (a file's bytes by its sync, a new, renamed or removed entry by the
// sync of its directory) from what was only written. A power cut is set at
// one step (a write, truncation, sync, rename, removal or directory sync):
// when that step begins the machine stops, every later call throws PowerCut,
// and restart() leaves in the files below only what was durable, so the
// program can start again on what is left. A write cut "torn" leaves its
// first half on the disk, as a write cut at a sector boundary does.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace testing_support {

// Thrown out of every call from the cut on; it is no failure the program
// reports, so it is no RuntimeError.
struct PowerCut {};

class FaultInjectingFiles : public platform::Files {
 public:
  enum class Step { kWrite, kTruncate, kSync, kRename, kRemove, kSyncDirectory };

  // What the files below hold now counts as durable.
  explicit FaultInjectingFiles(platform::Files& base);

  std::vector<platform::DirectoryEntry> list() override;
  bool exists(const std::string& path) override;
  std::string read(const std::string& path) override;
  std::optional<platform::FileStamp> stamp(const std::string& path) override;
  std::unique_ptr<platform::WritableFile> open(const std::string& path, platform::OpenMode mode,
                                               bool& created) override;
  platform::LockOutcome lock(const std::string& path) override;
  void copyPermissions(const std::string& from, const std::string& to) override;
  void rename(const std::string& from, const std::string& to) override;
  void remove(const std::string& path) override;
  void syncDirectory(const std::string& path) override;
  uint64_t freeSpace() override;

  // The kinds of the steps made since the start or the last restart.
  const std::vector<Step>& steps() const { return steps_; }
  // The power goes off as step number step (1-based, counted from the start
  // or the last restart) begins.
  void cutAt(int step, bool torn = false);
  bool cut() const { return cut_; }
  // Leaves below only what was durable and lets the program go on.
  void restart();
  // Called after each step has been made (a test's view of the files).
  std::function<void()> afterStep;

 private:
  struct Node {
    std::string written;  // the contents as the program sees them
    std::string durable;  // what a power cut leaves of them
  };
  class File;

  // Counts a step; at the cut step it stops the machine and throws.
  void step(Step kind, const std::shared_ptr<Node>& node = nullptr, uint64_t offset = 0,
            std::string_view bytes = {});
  void checkPower() const;
  void stepDone() {
    if (afterStep) afterStep();
  }

  platform::Files& base_;
  std::map<std::string, std::shared_ptr<Node>> written_, durable_;
  std::vector<Step> steps_;
  int cutAt_ = 0;
  bool torn_ = false;
  bool cut_ = false;
};

}  // namespace testing_support
