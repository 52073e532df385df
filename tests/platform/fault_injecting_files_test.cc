// The in-memory files and the power cuts of the fault-injecting wrapper,
// under the whole-file and record writes the programs make.
#include "support/fault_injecting_files.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "support/memory_files.h"

namespace {

namespace files = platform::files;
using testing_support::FaultInjectingFiles;
using testing_support::MemoryFiles;
using testing_support::PowerCut;

TEST(MemoryFiles, NamesAreFoundWithoutRegardToCaseAndListedInTheOrderMade) {
  MemoryFiles memory;
  memory.put("sac.par", "p");
  files::appendSynced(memory, "SAC.LOG", "abc");
  files::writeAtSynced(memory, "sac.log", 1, "XY");
  // The file keeps the name and the place it was first put under: replacing SAC.PAR fills sac.par
  // and adds no second entry.
  files::replaceWhole(memory, "SAC.PAR", "new");
  EXPECT_EQ(files::readAll(memory, "Sac.Log"), "aXY");
  EXPECT_EQ(files::readAll(memory, "SAC.PAR"), "new");
  EXPECT_EQ(files::listMatching(memory, "*.*"), (std::vector<std::string>{"sac.par", "SAC.LOG"}));
  EXPECT_THROW(files::readAll(memory, "NONE.NOT"), platform::RuntimeError);
}

// Runs write once without a cut to count its steps, then once with a cut at
// each step in turn (and a torn write where the step writes), and gives
// what each cut left of the file.
template <typename Write>
std::vector<std::string> whatCutsLeave(const std::string& before, Write write,
                                       std::vector<FaultInjectingFiles::Step>* kinds = nullptr) {
  MemoryFiles probe;
  // An empty before means no file at all, not an empty one.
  if (!before.empty()) probe.put("SAC.LOG", before);
  FaultInjectingFiles counting(probe);
  write(counting);
  const std::vector<FaultInjectingFiles::Step> steps = counting.steps();
  if (kinds) *kinds = steps;
  std::vector<std::string> left;
  // cutAt counts steps from 1, the vector from 0. Each cut gets fresh files, since the run before
  // it has left its marks on its own.
  for (size_t step = 1; step <= steps.size(); ++step) {
    for (bool torn : {false, true}) {
      if (torn && steps[step - 1] != FaultInjectingFiles::Step::kWrite) continue;
      MemoryFiles memory;
      if (!before.empty()) memory.put("SAC.LOG", before);
      FaultInjectingFiles disk(memory);
      disk.cutAt(static_cast<int>(step), torn);
      EXPECT_THROW(write(disk), PowerCut);
      // The cut lasts: even a plain listing throws until restart.
      EXPECT_THROW(disk.list(), PowerCut);
      disk.restart();
      left.push_back(memory.exists("SAC.LOG") ? memory.read("SAC.LOG") : "(none)");
      EXPECT_EQ(files::listMatching(memory, "*.*", true).size(), memory.exists("SAC.LOG") ? 1u : 0u)
          << "a temporary outlived the cut";
    }
  }
  return left;
}

TEST(PowerCut, AWholeFileIsOldOrNewAfterACutAtEveryStep) {
  using Step = FaultInjectingFiles::Step;
  std::vector<Step> kinds;
  const std::vector<std::string> left = whatCutsLeave(
      "old", [](platform::Files& f) { files::replaceWhole(f, "SAC.LOG", "new bytes"); }, &kinds);
  EXPECT_EQ(kinds,
            (std::vector<Step>{Step::kWrite, Step::kSync, Step::kRename, Step::kSyncDirectory}));
  // Four steps give five results, as the write is also torn. Even a cut at the directory sync
  // leaves the old bytes, because the rename is not durable before that step is done.
  for (const std::string& bytes : left) EXPECT_EQ(bytes, "old");
}

TEST(PowerCut, ARecordWriteIsKeptOnlyWhenSyncedAndATornOneLeavesHalf) {
  const std::vector<std::string> inPlace = whatCutsLeave(
      "0123456789", [](platform::Files& f) { files::writeAtSynced(f, "SAC.LOG", 2, "abcd"); });
  // In order: cut at the write, torn write, cut at the sync. The torn one leaves the first two of
  // the four bytes at offset 2; the whole write, not yet synced, is lost.
  EXPECT_EQ(inPlace, (std::vector<std::string>{"0123456789", "01ab456789", "0123456789"}));

  // A new file lasts only once its directory is synced.
  const std::vector<std::string> created =
      whatCutsLeave("", [](platform::Files& f) { files::appendSynced(f, "SAC.LOG", "abcd"); });
  // The last result is the cut at the directory sync: the bytes are synced by then, but the file's
  // name is not, so nothing is found.
  EXPECT_EQ(created, (std::vector<std::string>{"(none)", "(none)", "(none)", "(none)"}));
}

TEST(PowerCut, WhatWasDurableStaysAndTheFilesGoOnAfterTheRestart) {
  MemoryFiles memory;
  FaultInjectingFiles disk(memory);
  files::appendSynced(disk, "SAC.LOG", "one");
  // Steps are counted over the whole life of disk, so those of the first append are added. Plus 2
  // cuts at the second step of the next append, after its write, and "two" is lost for want of a
  // sync.
  disk.cutAt(static_cast<int>(disk.steps().size()) + 2);
  EXPECT_THROW(files::appendSynced(disk, "SAC.LOG", "two"), PowerCut);
  disk.restart();
  EXPECT_EQ(files::readAll(disk, "SAC.LOG"), "one");
  files::appendSynced(disk, "SAC.LOG", "three");
  EXPECT_EQ(memory.read("SAC.LOG"), "onethree");
}

}  // namespace
