/*
 * Passes each operation on to the files below while keeping two pictures of them in memory:
 * written_, the directory as the program sees it, and durable_, the directory as of its last sync.
 * Both map names to shared nodes, so syncing a file's bytes shows under either map. A changing
 * call runs step(), then the call below, then updates its picture and ends with stepDone(); a
 * reading call just checks the power. After a cut, restart() rebuilds the files below from
 * durable_.
 */
#include "support/fault_injecting_files.h"

namespace testing_support {

// An open handle. It holds the node itself, not the name, so writes still reach the right contents
// after a rename or removal. The owner must outlive it.
class FaultInjectingFiles::File : public platform::WritableFile {
 public:
  File(FaultInjectingFiles& owner, std::unique_ptr<platform::WritableFile> base,
       std::shared_ptr<Node> node)
      : owner_(owner), base_(std::move(base)), node_(std::move(node)) {}

  uint64_t size() override {
    owner_.checkPower();
    return node_->written.size();
  }
  void writeAt(uint64_t offset, std::string_view bytes) override {
    // The step comes before the write below, so a cut here leaves both the file below and the
    // written picture untouched. The node, offset and bytes are passed for the torn case.
    owner_.step(Step::kWrite, node_, offset, bytes);
    base_->writeAt(offset, bytes);
    // std::string::replace throws when the offset lies past the end, so the gap is first filled
    // with zeros: 4 bytes at offset 10 of a 6-byte file grow it to 14, with bytes 6 to 9 zero.
    if (node_->written.size() < offset + bytes.size())
      node_->written.resize(offset + bytes.size(), '\0');
    node_->written.replace(offset, bytes.size(), bytes);
    owner_.stepDone();
  }
  void append(std::string_view bytes) override { writeAt(node_->written.size(), bytes); }
  void truncate(uint64_t length) override {
    owner_.step(Step::kTruncate);
    base_->truncate(length);
    node_->written.resize(length, '\0');
    owner_.stepDone();
  }
  void sync() override {
    owner_.step(Step::kSync);
    base_->sync();
    // This covers the bytes alone. A new file whose directory has not been synced has no entry in
    // durable_ and is still lost at restart.
    node_->durable = node_->written;
    owner_.stepDone();
  }
  void close() override {
    owner_.checkPower();
    base_->close();
  }

 private:
  FaultInjectingFiles& owner_;
  std::unique_ptr<platform::WritableFile> base_;
  std::shared_ptr<Node> node_;
};

FaultInjectingFiles::FaultInjectingFiles(platform::Files& base) : base_(base) {
  for (const platform::DirectoryEntry& entry : base_.list()) {
    if (entry.isDirectory) continue;
    const std::string bytes = base_.read(entry.name);
    written_[entry.name] = std::make_shared<Node>(Node{bytes, bytes});
  }
  durable_ = written_;
}

void FaultInjectingFiles::checkPower() const {
  if (cut_) throw PowerCut{};
}

void FaultInjectingFiles::step(Step kind, const std::shared_ptr<Node>& node, uint64_t offset,
                               std::string_view bytes) {
  checkPower();
  steps_.push_back(kind);
  // The step is already counted here, so cutAt_ 1 stops the first one, and the default 0 matches
  // none.
  if (static_cast<int>(steps_.size()) != cutAt_) return;
  cut_ = true;
  // The half goes straight into the durable bytes. Writing 10 bytes at offset 4 over 2 durable
  // bytes leaves 9: the 2 old ones, 2 zeros and 5 new ones.
  if (torn_ && kind == Step::kWrite && node) {
    std::string_view half = bytes.substr(0, bytes.size() / 2);
    if (node->durable.size() < offset + half.size())
      node->durable.resize(offset + half.size(), '\0');
    node->durable.replace(offset, half.size(), half);
  }
  throw PowerCut{};
}

std::vector<platform::DirectoryEntry> FaultInjectingFiles::list() {
  checkPower();
  return base_.list();
}

bool FaultInjectingFiles::exists(const std::string& path) {
  checkPower();
  return base_.exists(path);
}

std::optional<platform::FileStamp> FaultInjectingFiles::stamp(const std::string& path) {
  checkPower();
  return base_.stamp(path);
}

std::string FaultInjectingFiles::read(const std::string& path) {
  checkPower();
  return base_.read(path);
}

std::unique_ptr<platform::WritableFile> FaultInjectingFiles::open(const std::string& path,
                                                                  platform::OpenMode mode,
                                                                  bool& created) {
  checkPower();
  // Replacing a known file destroys its contents, so it counts as a truncation that can be cut;
  // creating a file counts as no step.
  const bool emptied = mode == platform::OpenMode::kReplace && written_.count(path) != 0;
  if (emptied) step(Step::kTruncate);
  std::unique_ptr<platform::WritableFile> file = base_.open(path, mode, created);
  std::shared_ptr<Node>& node = written_[path];
  // A file created again after a removal needs a node of its own, since durable_ may still hold
  // the old one until the directory is synced.
  if (created || !node) node = std::make_shared<Node>();
  if (emptied) {
    node->written.clear();
    stepDone();
  }
  return std::make_unique<File>(*this, std::move(file), node);
}

platform::LockOutcome FaultInjectingFiles::lock(const std::string& path) {
  checkPower();
  return base_.lock(path);
}

void FaultInjectingFiles::copyPermissions(const std::string& from, const std::string& to) {
  checkPower();
  base_.copyPermissions(from, to);
}

void FaultInjectingFiles::rename(const std::string& from, const std::string& to) {
  // Just written_ is changed below. Until syncDirectory, a cut brings back the old name, and any
  // file the rename replaced.
  step(Step::kRename);
  base_.rename(from, to);
  if (auto it = written_.find(from); it != written_.end()) {
    std::shared_ptr<Node> node = it->second;
    written_.erase(it);
    written_[to] = node;
  }
  stepDone();
}

void FaultInjectingFiles::remove(const std::string& path) {
  step(Step::kRemove);
  base_.remove(path);
  written_.erase(path);
  stepDone();
}

void FaultInjectingFiles::syncDirectory(const std::string& path) {
  step(Step::kSyncDirectory);
  base_.syncDirectory(path);
  // Copies the entries but shares the nodes, so a later sync of a file needs no second directory
  // sync to count.
  durable_ = written_;
  stepDone();
}

uint64_t FaultInjectingFiles::freeSpace() {
  checkPower();
  return base_.freeSpace();
}

void FaultInjectingFiles::cutAt(int step, bool torn) {
  cutAt_ = step;
  torn_ = torn;
}

void FaultInjectingFiles::restart() {
  // The rebuilding calls base_ directly, so it works while the power is off and counts no steps.
  for (const platform::DirectoryEntry& entry : base_.list())
    if (!entry.isDirectory) base_.remove(entry.name);
  written_.clear();
  for (const auto& [name, node] : durable_) {
    bool created = false;
    std::unique_ptr<platform::WritableFile> file =
        base_.open(name, platform::OpenMode::kReplace, created);
    file->append(node->durable);
    file->sync();
    file->close();
    written_[name] = std::make_shared<Node>(Node{node->durable, node->durable});
  }
  base_.syncDirectory(".");
  durable_ = written_;
  // Counting starts afresh and the cut is cleared, so a test wanting another cut must call cutAt()
  // after this.
  steps_.clear();
  cutAt_ = 0;
  torn_ = false;
  cut_ = false;
}

}  // namespace testing_support
