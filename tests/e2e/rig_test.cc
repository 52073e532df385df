// kalmo with a radio on hamlib's rigctld and its dummy radio, started on a
// free loopback port: PTT through the radio (rig.ptt = cat) while the keyer
// keys COM1's key line, dropped by Esc and at the quit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "support/fake_platform.h"
#include "support/rigctld.h"

namespace {

using e2e::PtyProcess;
using testing_support::Rigctld;
using testing_support::TempDir;

// Polls until holds() is true; false after ten seconds.
bool eventually(const std::function<bool()>& holds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(RigEndToEnd, PttThroughTheRadioWhileTheKeyerKeysThePort) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  Rigctld rigctld;
  TempDir dir;
  std::filesystem::copy_file(std::string(KALMO_SOURCE_DIR) + "/data/KALMOCTY.DAT",
                             dir.path() + "/KALMOCTY.DAT");
  dir.write("DEMO.PAR", e2e::keyedDemoParameters());
  const std::string recording = dir.path() + "/COM1.REC";
  std::map<std::string, std::string> env = e2e::testEnvironment(dir.path());
  env["KALMO_COM1"] = "record:" + recording;
  for (const char* port : {"KALMO_COM2", "KALMO_COM3", "KALMO_COM4", "KALMO_LPT1", "KALMO_LPT2"})
    env[port] = "none";
  env["KALMO_RIG_MODEL"] = "2";
  env["KALMO_RIG_DEVICE"] = rigctld.address();
  env["KALMO_RIG_PTT"] = "cat";
  PtyProcess kalmo(e2e::binaryPath("kalmo"), {"DEMO"}, dir.path(), env);
  ASSERT_TRUE(e2e::skipToEntryCycle(kalmo)) << kalmo.terminal().dump();
  auto radioTransmits = [&] { return rigctld.rigctl("t") == "1"; };

  for (const char* stop : {"\x1b", "\x1bx"}) {  // Esc, then Alt-X
    kalmo.sendKeys("\x1bOP");                   // F1: the long CQ
    EXPECT_TRUE(eventually(radioTransmits)) << "F1 never switched the radio to transmit";
    const std::vector<uint8_t> keyed = e2e::recordedPortValues(recording);
    EXPECT_TRUE(std::any_of(keyed.begin(), keyed.end(), [](uint8_t v) {
      return (v & e2e::kDtr) != 0;
    })) << "the key line was not keyed";
    kalmo.sendKeys(stop);
    if (std::string(stop) == "\x1bx") {
      ASSERT_TRUE(kalmo.waitForText("Are you sure ?  (Y/N)")) << kalmo.terminal().dump();
      kalmo.sendKeys("y");
      EXPECT_EQ(kalmo.waitExit(), 0);
    }
    EXPECT_TRUE(eventually([&] { return !radioTransmits(); })) << "the radio was left on the air";
  }
  // The port's PTT line was never raised: the radio had the PTT.
  for (uint8_t v : e2e::recordedPortValues(recording)) EXPECT_EQ(v & e2e::kRts, 0);
}

}  // namespace
