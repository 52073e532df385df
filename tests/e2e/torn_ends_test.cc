// The ends of the files a power cut tore during an append, met by the real
// programs at their next start: kalmo's log whose last record has its full
// length but only its second half on disk, and runoqsl's label file with
// zero bytes and half a label after the last whole one.
#include <gtest/gtest.h>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"

namespace {

using e2e::kRecordSize;
using e2e::PtyProcess;
using testing_support::TempDir;

// Logs the calls in a fresh kalmo on DEMO and quits.
void logAndQuit(const TempDir& dir, const std::vector<std::string>& calls) {
  std::unique_ptr<PtyProcess> kalmo = e2e::startDemo(dir.path());
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  for (size_t i = 0; i < calls.size(); ++i) {
    kalmo->sendKeys(calls[i] + " " + std::to_string(i + 1) + "\r");
    ASSERT_TRUE(e2e::waitUntil(*kalmo, [&] {
      return e2e::cursorOnLine(*kalmo, static_cast<int>(i) + 2);
    })) << kalmo->terminal().dump();
  }
  kalmo->sendKeys("\ex");
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
  kalmo->sendKeys("y");
  ASSERT_EQ(kalmo->waitExit(), 0) << kalmo->terminal().dump();
}

// A log torn at a power cut: six records, 348 bytes, the first 29 bytes of the sixth
// never written. The start cuts it with the notice, the table holds five
// QSOs, and the quit writes no row of zeros back.
TEST(TornEnds, ALastRecordWithOnlyItsEndOnDiskIsCutAtStart) {
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  logAndQuit(dir, {"SM5AAA", "OH2BBB", "LA3CCC", "OZ4DDD", "SM5EEE", "DL1ABC"});
  if (HasFatalFailure()) return;
  std::string log = dir.read("DEMO.LOG");
  ASSERT_EQ(log.size(), 6 * kRecordSize);
  const std::string whole = log.substr(0, 5 * kRecordSize);
  log.replace(5 * kRecordSize, 29, 29, '\0');
  dir.write("DEMO.LOG", log);

  std::unique_ptr<PtyProcess> kalmo = e2e::startDemo(dir.path());
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo)) << kalmo->terminal().dump();
  EXPECT_TRUE(kalmo->waitForText("DEMO.LOG: 58 BYTES CUT OFF")) << kalmo->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(*kalmo, [&] { return e2e::cursorOnLine(*kalmo, 6); }))
      << kalmo->terminal().dump();
  EXPECT_EQ(dir.read("DEMO.LOG"), whole);
  kalmo->sendKeys("\ex");
  ASSERT_TRUE(kalmo->waitForText("Are you sure ?  (Y/N)")) << kalmo->terminal().dump();
  kalmo->sendKeys("y");
  ASSERT_EQ(kalmo->waitExit(), 0) << kalmo->terminal().dump();
  const std::string after = dir.read("DEMO.LOG");
  EXPECT_EQ(after.size(), 5 * kRecordSize);
  EXPECT_EQ(e2e::logFault(after), "");
}

// runoqsl on DEMO appending the label of the last QSO to DEMO.QSL.
std::unique_ptr<PtyProcess> printOneLabel(const TempDir& dir, size_t sizeBefore) {
  auto runoqsl =
      std::make_unique<PtyProcess>(e2e::binaryPath("runoqsl"), std::vector<std::string>{},
                                   dir.path(), e2e::testEnvironment(dir.path()));
  EXPECT_TRUE(e2e::printLastLabelToFile(*runoqsl, "DEMO.QSL")) << runoqsl->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(*runoqsl, [&] {
    return dir.exists("DEMO.QSL") && dir.read("DEMO.QSL").size() > sizeBefore;
  })) << runoqsl->terminal().dump();
  return runoqsl;
}

// Two labels printed, then a third whose append left 79 zero bytes and its
// second half: the next run cuts that back before its label, so the stock
// takes three whole labels in a row.
TEST(TornEnds, ATornLabelIsCutBackBeforeTheNextIsAppended) {
  TempDir dir;
  e2e::copyDemoContest(dir.path());
  logAndQuit(dir, {"SM5AAA", "OH2BBB"});
  if (HasFatalFailure()) return;
  dir.write("OP.USR", "G0DEMO\r\nTS-590\r\nDIPOLE\r\nJOHN\r\n");
  printOneLabel(dir, 0);
  const std::string label = dir.read("DEMO.QSL");
  ASSERT_FALSE(label.empty());
  printOneLabel(dir, label.size());
  ASSERT_EQ(dir.read("DEMO.QSL"), label + label);

  dir.write("DEMO.QSL", label + label + std::string(79, '\0') + label.substr(label.size() / 2));
  printOneLabel(dir, 2 * label.size());
  EXPECT_EQ(dir.read("DEMO.QSL"), label + label + label);
}

}  // namespace
