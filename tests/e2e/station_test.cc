// Three positions of one station, each a kalmo in its own directory on a
// private broker: what each logs reaches the others' dupe checks and
// worked-before panels, and after the broker was away (with its persistence
// and without) or a position was killed, every position holds every other
// position's QSOs byte for byte as their owners' logs hold them.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/contest_files.h"
#include "platform/station_message.h"
#include "support/cabrillo_reader.h"
#include "support/fake_platform.h"
#include "support/private_broker.h"

namespace {

using namespace std::chrono_literals;
using e2e::PtyProcess;
using testing_support::BrokerOptions;
using testing_support::PrivateBroker;
using testing_support::TempDir;

constexpr const char* kAltX = "\ex";
const std::array<std::string, 3> kPositions = {"RUN", "MULT", "M2"};

class StationEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = PrivateBroker::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  }

  void startBroker(BrokerOptions options = {}) {
    broker = std::make_unique<PrivateBroker>(options);
  }

  // The settings that link kalmo to the broker as the position, with the
  // password in passwordFile.
  std::map<std::string, std::string> linkSettings(const std::string& position,
                                                  const std::string& passwordFile) const {
    return {{"KALMO_NET_BROKER", "127.0.0.1:" + std::to_string(broker->port())},
            {"KALMO_NET_STATION", position},
            {"KALMO_NET_USER", PrivateBroker::kUser},
            {"KALMO_NET_PASSWORD_FILE", passwordFile}};
  }

  // Position i on its directory, past the help and the clock check, linked
  // (as the position named, its own by default), with the settings given.
  void start(size_t i, std::map<std::string, std::string> extra = {}, std::string name = "") {
    if (!dirs[i].exists("DEMO.PAR")) e2e::copyDemoContest(dirs[i].path());
    std::map<std::string, std::string> env =
        linkSettings(name.empty() ? kPositions[i] : name, broker->passwordFile());
    env.merge(extra);
    kalmo[i] = e2e::startDemo(dirs[i].path(), env);
    ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo[i])) << kalmo[i]->terminal().dump();
  }

  void logQso(size_t i, int number, const std::string& call) {
    kalmo[i]->sendKeys(call + " " + std::to_string(number) + "\r");
    ASSERT_TRUE(e2e::waitUntil(*kalmo[i], [&] { return e2e::cursorOnLine(*kalmo[i], number + 1); }))
        << kalmo[i]->terminal().dump();
  }

  void quit(size_t i) {
    kalmo[i]->sendKeys(kAltX);
    ASSERT_TRUE(kalmo[i]->waitForText("Are you sure")) << kalmo[i]->terminal().dump();
    kalmo[i]->sendKeys("y");
    EXPECT_EQ(kalmo[i]->waitExit(), 0);
    kalmo[i].reset();
  }

  std::string otherFile(size_t at, size_t owner) const {
    const std::string name = "DEMO-" + kPositions[owner] + ".QSO";
    return dirs[at].exists(name) ? dirs[at].read(name) : std::string();
  }

  // Each of the first positions holds the others' logs byte for byte (waiting for the
  // link while the positions run).
  void expectEveryQsoEverywhere(size_t positions = 3) {
    for (size_t at = 0; at < positions; ++at)
      for (size_t owner = 0; owner < positions; ++owner) {
        if (at == owner) continue;
        const std::string log = dirs[owner].read("DEMO.LOG");
        bool same = kalmo[at] ? e2e::waitUntil(
                                    *kalmo[at], [&] { return otherFile(at, owner) == log; }, 15s)
                              : otherFile(at, owner) == log;
        EXPECT_TRUE(same) << kPositions[at] << " holds " << otherFile(at, owner).size() / 58
                          << " QSOs of " << kPositions[owner] << ", who logged " << log.size() / 58;
      }
  }

  // RUN and MULT on a new broker, each with a QSO the other holds.
  void startTwoWithAQsoEach() {
    startBroker();
    for (size_t i = 0; i < 2; ++i) start(i);
    if (HasFatalFailure()) return;
    logQso(0, 1, "SM5ABC");
    logQso(1, 1, "OH2XYZ");
    expectEveryQsoEverywhere(2);
  }

  // RUN and MULT still log and still hear each other, to their files after
  // they quit.
  void expectBothStillLogging() {
    logQso(0, 2, "LA9AB");
    logQso(1, 2, "OZ1ZZ");
    expectEveryQsoEverywhere(2);
    for (size_t i = 0; i < 2; ++i) quit(i);
    if (HasFatalFailure()) return;
    EXPECT_EQ(dirs[0].read("DEMO-MULT.QSO"), dirs[1].read("DEMO.LOG"));
    EXPECT_EQ(dirs[1].read("DEMO-RUN.QSO"), dirs[0].read("DEMO.LOG"));
  }

  // RUN and MULT on the air with a QSO, then a second kalmo as RUN.
  void expectASecondRunStaysOffTheAir(bool copyOfRunsDirectory) {
    startBroker();
    for (size_t i = 0; i < 2; ++i) start(i);
    if (HasFatalFailure()) return;
    logQso(0, 1, "SM5MMA");
    expectEveryQsoEverywhere(2);
    if (copyOfRunsDirectory)
      std::filesystem::copy(dirs[0].path(), dirs[2].path(),
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
    start(2, {}, "RUN");
    if (HasFatalFailure()) return;
    EXPECT_TRUE(kalmo[2]->waitForText("NET: POSITION RUN IS ALREADY ON THE BROKER", 10s))
        << kalmo[2]->terminal().dump();
    EXPECT_TRUE(kalmo[2]->waitForText("RUN    NET OFF")) << kalmo[2]->terminal().dump();
    logQso(2, copyOfRunsDirectory ? 2 : 1, "OH9DUP");
    logQso(0, 2, "LA1AA");
    logQso(1, 1, "OZ1ZZ");
    expectEveryQsoEverywhere(2);
    EXPECT_TRUE(kalmo[0]->terminal().contains("RUN    NET OK 2/2")) << kalmo[0]->terminal().dump();
    for (size_t i = 0; i < 2; ++i)
      EXPECT_FALSE(kalmo[i]->terminal().contains("NET:")) << kalmo[i]->terminal().dump();
    for (size_t i = 0; i < 3; ++i) quit(i);
    if (HasFatalFailure()) return;
    EXPECT_EQ(dirs[1].read("DEMO-RUN.QSO"), dirs[0].read("DEMO.LOG"));
    EXPECT_EQ(dirs[0].read("DEMO-MULT.QSO"), dirs[1].read("DEMO.LOG"));
  }

  std::unique_ptr<PrivateBroker> broker;
  std::array<TempDir, 3> dirs;
  std::array<std::unique_ptr<PtyProcess>, 3> kalmo;
};

TEST_F(StationEndToEnd, WhatOnePositionLogsTheOthersSeeAsWorkedBefore) {
  startBroker();
  for (size_t i = 0; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(kalmo[i]->waitForText(kPositions[i] + std::string(6 - kPositions[i].size(), ' ') +
                                      " NET OK"))
        << kalmo[i]->terminal().dump();
  logQso(0, 1, "SM5ABC");
  logQso(1, 1, "OH2XYZ");
  logQso(2, 1, "LA9AB");
  expectEveryQsoEverywhere();

  // The run station's QSO is a dupe at the multiplier position: the
  // worked-before panel names the position that worked it, in light red.
  kalmo[1]->sendKeys("SM5ABC ");
  ASSERT_TRUE(kalmo[1]->waitForText("RUN    ")) << kalmo[1]->terminal().dump();
  EXPECT_TRUE(e2e::waitUntil(*kalmo[1], [&] {
    return kalmo[1]->screenRow(23).find("RUN    ") != std::string::npos &&
           kalmo[1]->screenRow(23).find("SM5ABC") != std::string::npos;
  })) << kalmo[1]->terminal().dump();
  kalmo[1]->sendKeys("2\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo[1], [&] { return e2e::cursorOnLine(*kalmo[1], 3); }));
  // #QSO of the statistics counts the whole station.
  EXPECT_TRUE(e2e::waitUntil(*kalmo[0], [&] {
    return kalmo[0]->screenRow(16).find("#QSO           4") != std::string::npos;
  })) << kalmo[0]->terminal().dump();
  for (size_t i = 0; i < 3; ++i) quit(i);
  if (HasFatalFailure()) return;
  EXPECT_EQ(dirs[1].read("DEMO.LOG").substr(58 + 57, 1), std::string(1, '\0'));  // the dupe: 0
  expectEveryQsoEverywhere();
}

// PRINTLOG on one position writes the station's entry: the trustedqsl
// reader finds every position's QSOs in it once, each line ending in its
// position's transmitter number (no roles: in the order of the names).
TEST_F(StationEndToEnd, TheCombinedCabrilloHoldsEveryQsoOnce) {
  TempDir readerDir;
  std::string cannotInstall;
  std::unique_ptr<testing_support::CabrilloReader> reader =
      testing_support::sacCabrilloReader(readerDir.path(), cannotInstall);
  if (!cannotInstall.empty()) GTEST_SKIP() << cannotInstall;
  ASSERT_NE(reader, nullptr);
  startBroker();
  for (size_t i = 0; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  logQso(0, 1, "SM5ABC");
  logQso(1, 1, "OH2XYZ");
  logQso(2, 1, "LA9AB");
  logQso(0, 2, "DL1ABC");
  expectEveryQsoEverywhere();

  ASSERT_TRUE(e2e::answerPrintLog(*kalmo[1])) << kalmo[1]->terminal().dump();
  ASSERT_TRUE(e2e::waitUntil(*kalmo[1], [&] {
    return dirs[1].exists("DEMO.CBR") &&
           dirs[1].read("DEMO.CBR").find("END-OF-LOG:") != std::string::npos;
  })) << kalmo[1]->terminal().dump();
  for (size_t i = 0; i < 3; ++i) quit(i);
  if (HasFatalFailure()) return;

  const std::string file = dirs[1].path() + "/DEMO.CBR";
  const testing_support::ReadCabrillo got = testing_support::readCabrillo(*reader, file);
  std::istringstream in(dirs[1].read("DEMO.CBR"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::map<std::string, std::string> transmitterOf;  // by call
  for (const auto& qso : got.qsos) {
    const std::string& line = lines.at(std::stoul(qso.at("LINE")) - 1);
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    EXPECT_TRUE(transmitterOf.emplace(qso.at("CALL"), last).second) << qso.at("CALL") << " twice";
  }
  EXPECT_EQ(transmitterOf, (std::map<std::string, std::string>{
                               {"SM5ABC", "2"}, {"DL1ABC", "2"}, {"OH2XYZ", "1"}, {"LA9AB", "0"}}));
}

// RUN with net.role = run, MULT with mult, M2 without a part: PRINTLOG on
// each position writes the same entry, byte for byte, RUN transmitter 0,
// MULT 1 and M2 2.
TEST_F(StationEndToEnd, EveryPositionNumbersTheTransmittersAlike) {
  startBroker();
  start(0, {{"KALMO_NET_ROLE", "run"}});
  start(1, {{"KALMO_NET_ROLE", "mult"}});
  start(2);
  if (HasFatalFailure()) return;
  logQso(0, 1, "SM5ABC");
  logQso(1, 1, "OH2XYZ");
  logQso(2, 1, "LA9AB");
  expectEveryQsoEverywhere();
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(kalmo[i]->waitForText("NET OK 3/3", 10s)) << kalmo[i]->terminal().dump();
    ASSERT_TRUE(e2e::answerPrintLog(*kalmo[i])) << kalmo[i]->terminal().dump();
    ASSERT_TRUE(e2e::waitUntil(*kalmo[i], [&] {
      return dirs[i].exists("DEMO.CBR") &&
             dirs[i].read("DEMO.CBR").find("END-OF-LOG:") != std::string::npos;
    })) << kalmo[i]->terminal().dump();
  }
  for (size_t i = 0; i < 3; ++i) quit(i);
  if (HasFatalFailure()) return;
  for (const char* file : {"DEMO.CBR", "DEMO.FIL"})
    for (size_t i = 1; i < 3; ++i)
      EXPECT_EQ(dirs[i].read(file), dirs[0].read(file)) << file << " of " << kPositions[i];
  std::map<std::string, std::string> transmitterOf;  // by call
  std::istringstream in(dirs[0].read("DEMO.CBR"));
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("QSO:")) continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    transmitterOf[fields.at(fields.size() - 4)] = fields.back();
  }
  EXPECT_EQ(transmitterOf,
            (std::map<std::string, std::string>{{"SM5ABC", "0"}, {"OH2XYZ", "1"}, {"LA9AB", "2"}}));
}

// A second kalmo with RUN's kalmo.conf, or a copy of RUN's directory,
// started while RUN is on the air: it says so and publishes nothing; RUN
// and the others go on as before and see nothing amiss.
TEST_F(StationEndToEnd, ASecondKalmoUnderATakenNameStaysOffTheAir) {
  expectASecondRunStaysOffTheAir(/*copyOfRunsDirectory=*/false);
}

TEST_F(StationEndToEnd, ACopyOfARunningPositionsDirectoryStaysOffTheAir) {
  expectASecondRunStaysOffTheAir(/*copyOfRunsDirectory=*/true);
}

// A second kalmo under the name of a position that is down (the broker
// holds the position's QSOs, not its own) stays off the air: the others
// keep the position's QSOs, and the position, back, goes on the air and
// on logging; each keeps its own log.
TEST_F(StationEndToEnd, ASecondKalmoStartedWhileItsPositionIsDownStaysOffTheAir) {
  startBroker();
  for (size_t i = 0; i < 2; ++i) start(i);
  if (HasFatalFailure()) return;
  logQso(0, 1, "SM5MMA");
  expectEveryQsoEverywhere(2);
  quit(0);
  if (HasFatalFailure()) return;
  start(2, {}, "RUN");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(kalmo[2]->waitForText("NET: RUN'S TOPICS HOLD ANOTHER KALMO'S LOG", 10s))
      << kalmo[2]->terminal().dump();
  EXPECT_TRUE(kalmo[2]->waitForText("RUN    NET OFF")) << kalmo[2]->terminal().dump();
  logQso(2, 1, "OH9DUP");
  start(0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(kalmo[0]->waitForText("RUN    NET OK 2/2", 10s)) << kalmo[0]->terminal().dump();
  logQso(0, 2, "LA1AA");
  expectEveryQsoEverywhere(2);
  EXPECT_TRUE(kalmo[2]->waitForText("NET: POSITION RUN IS ALREADY ON THE BROKER", 10s))
      << kalmo[2]->terminal().dump();
  for (size_t i = 0; i < 3; ++i) quit(i);
  if (HasFatalFailure()) return;
  EXPECT_EQ(dirs[1].read("DEMO-RUN.QSO"), dirs[0].read("DEMO.LOG"));
  EXPECT_NE(dirs[2].read("DEMO.LOG").find("OH9DUP"), std::string::npos);
  EXPECT_EQ(dirs[1].read("DEMO-RUN.QSO").find("OH9DUP"), std::string::npos);
}

// A position whose clock was three minutes fast logs a QSO (the others say
// its clock is off), is started again with the right clock (they no longer
// do) and edits it: the edit reaches every position.
TEST_F(StationEndToEnd, AnEditReachesEveryPositionWhateverTheClocksSaid) {
  const std::string faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  if (!std::filesystem::exists(faketime)) GTEST_SKIP() << faketime << " is not installed";
  startBroker();
  // The clock library is preloaded first: a sanitizer build is told not to
  // insist on coming first itself.
  const char* asan = std::getenv("ASAN_OPTIONS");
  start(0,
        {{"LD_PRELOAD", faketime},
         {"FAKETIME", "+180"},
         {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}});
  for (size_t i = 1; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  for (size_t i = 1; i < 3; ++i)
    EXPECT_TRUE(kalmo[i]->waitForText("NET: RUN CLOCK OFF 3 MIN", 10s))
        << kalmo[i]->terminal().dump();
  EXPECT_TRUE(kalmo[0]->waitForText("NET: M2 CLOCK OFF 3 MIN, MULT CLOCK OFF 3 MIN", 10s))
      << kalmo[0]->terminal().dump();
  logQso(0, 1, "SM7CLC");
  expectEveryQsoEverywhere();
  quit(0);
  start(0);
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(e2e::waitUntil(*kalmo[i], [&] {
      return kalmo[i]->terminal().contains("NET OK 3/3") &&
             !kalmo[i]->terminal().contains("CLOCK OFF");
    })) << kalmo[i]->terminal().dump();
  kalmo[0]->sendKeys("\e[A");  // up to QSO 1
  ASSERT_TRUE(e2e::waitUntil(*kalmo[0], [&] { return e2e::cursorOnLine(*kalmo[0], 1); }))
      << kalmo[0]->terminal().dump();
  kalmo[0]->sendKeys(std::string("\e[F") + "\x7f" + "X" + " " + "\e[F" + "\x7f\x7f\x7f\x7f" + "1" +
                     "\r");
  ASSERT_TRUE(e2e::waitUntil(*kalmo[0], [&] {
    return dirs[0].read("DEMO.LOG").find("SM7CLX") != std::string::npos;
  })) << kalmo[0]->terminal().dump();
  expectEveryQsoEverywhere();
  for (size_t i = 0; i < 3; ++i) quit(i);
}

// A position whose DEMO.NET was lost or spoilt while it was down goes on
// above the versions the broker holds of it: its edit after the restart
// reaches every position.
TEST_F(StationEndToEnd, AnEditAfterTheVersionFileWasLostReachesEveryPosition) {
  const std::vector<std::pair<std::string, std::function<void(TempDir&)>>> spoilers = {
      {"deleted", [](TempDir& dir) { std::filesystem::remove(dir.path() + "/DEMO.NET"); }},
      {"garbage", [](TempDir& dir) { dir.write("DEMO.NET", "instance 0\nversion x\n"); }},
      {"version 0",
       [](TempDir& dir) {
         std::string text = dir.read("DEMO.NET");
         dir.write("DEMO.NET", text.substr(0, text.find("version")) + "version 0\n");
       }},
      {"deleted, the broker empty",
       [this](TempDir& dir) {
         std::filesystem::remove(dir.path() + "/DEMO.NET");
         broker->stop();
         broker->forget();
         broker->start();
       }},
  };
  startBroker();
  for (size_t i = 1; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  int calls = 0;
  for (const auto& [how, spoil] : spoilers) {
    SCOPED_TRACE(how);
    start(0);
    if (HasFatalFailure()) return;
    const std::string call = "SM7C" + std::string(1, static_cast<char>('A' + calls++)) + "A";
    logQso(0, calls, call);
    expectEveryQsoEverywhere();
    quit(0);
    if (HasFatalFailure()) return;
    spoil(dirs[0]);
    start(0);
    if (HasFatalFailure()) return;
    kalmo[0]->sendKeys("\e[A");  // up to the QSO just logged
    ASSERT_TRUE(e2e::waitUntil(*kalmo[0], [&] { return e2e::cursorOnLine(*kalmo[0], calls); }))
        << kalmo[0]->terminal().dump();
    kalmo[0]->sendKeys(std::string("\e[F") + "\x7f" + "X" + " " + "\e[F" + "\x7f\x7f\x7f\x7f" +
                       std::to_string(calls) + "\r");
    const std::string edited = call.substr(0, call.size() - 1) + "X";
    ASSERT_TRUE(e2e::waitUntil(*kalmo[0], [&] {
      return dirs[0].read("DEMO.LOG").find(edited) != std::string::npos;
    })) << kalmo[0]->terminal().dump();
    expectEveryQsoEverywhere();
    quit(0);
    if (HasFatalFailure()) return;
  }
  for (size_t i = 1; i < 3; ++i) quit(i);
}

// A position killed outright is gone for the others (the broker's will)
// until it is back.
TEST_F(StationEndToEnd, APositionKilledIsShownGoneUntilItIsBack) {
  startBroker();
  for (size_t i = 0; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < 3; ++i)
    ASSERT_TRUE(kalmo[i]->waitForText("NET OK 3/3", 10s)) << kalmo[i]->terminal().dump();
  kalmo[1]->signal(SIGKILL);
  kalmo[1]->waitExit();
  kalmo[1].reset();
  for (size_t i : {0u, 2u}) {
    EXPECT_TRUE(kalmo[i]->waitForText("NET OK 2/3", 20s)) << kalmo[i]->terminal().dump();
    EXPECT_TRUE(kalmo[i]->waitForText("NET: MULT GONE 0 MIN")) << kalmo[i]->terminal().dump();
  }
  start(1);
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(kalmo[i]->waitForText("NET OK 3/3", 10s)) << kalmo[i]->terminal().dump();
    EXPECT_TRUE(e2e::waitUntil(*kalmo[i], [&] { return !kalmo[i]->terminal().contains("NET:"); }))
        << kalmo[i]->terminal().dump();
  }
  for (size_t i = 0; i < 3; ++i) quit(i);
}

// A position stopped (SIGSTOP: its socket open, its link silent) is gone for
// the others once the broker's keepalive runs out (one and a half times the
// link's 10 s), and back when it runs again.
TEST_F(StationEndToEnd, APositionSilencedIsShownGoneWithinTheKeepalive) {
  startBroker();
  for (size_t i = 0; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  for (size_t i = 0; i < 3; ++i)
    ASSERT_TRUE(kalmo[i]->waitForText("NET OK 3/3", 10s)) << kalmo[i]->terminal().dump();
  kalmo[1]->signal(SIGSTOP);
  for (size_t i : {0u, 2u}) {
    EXPECT_TRUE(kalmo[i]->waitForText("NET OK 2/3", 20s)) << kalmo[i]->terminal().dump();
    EXPECT_TRUE(kalmo[i]->waitForText("NET: MULT GONE 0 MIN")) << kalmo[i]->terminal().dump();
  }
  kalmo[1]->signal(SIGCONT);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(kalmo[i]->waitForText("NET OK 3/3", 20s)) << kalmo[i]->terminal().dump();
    EXPECT_TRUE(e2e::waitUntil(*kalmo[i], [&] { return !kalmo[i]->terminal().contains("NET:"); }))
        << kalmo[i]->terminal().dump();
  }
  // What it logs after it runs again reaches the others.
  logQso(1, 1, "OH2XYZ");
  expectEveryQsoEverywhere();
  for (size_t i = 0; i < 3; ++i) quit(i);
}

TEST_F(StationEndToEnd, TheBrokerAwayAndBackWithAndWithoutItsPersistence) {
  for (bool persistence : {true, false}) {
    SCOPED_TRACE(persistence ? "with its persistence" : "empty after the restart");
    startBroker({.persistence = persistence});
    for (size_t i = 0; i < 3; ++i) start(i);
    if (HasFatalFailure()) return;
    int n = persistence ? 0 : 2;  // the second round goes on in the same logs
    for (size_t i = 0; i < 3; ++i) logQso(i, n + 1, "SM" + std::to_string(i + 5) + "AAA");
    broker->stop();
    if (!persistence) broker->forget();
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(kalmo[i]->waitForText("NET DOWN", 15s)) << kalmo[i]->terminal().dump();
      logQso(i, n + 2, "OH" + std::to_string(i + 1) + "BBB");
    }
    // At least the QSO just logged waits (more when the broker went before
    // it had confirmed the earlier ones).
    EXPECT_TRUE(kalmo[0]->waitForText(" WAIT", 5s)) << kalmo[0]->terminal().dump();
    broker->start();
    expectEveryQsoEverywhere();
    for (size_t i = 0; i < 3; ++i) quit(i);
    if (HasFatalFailure()) return;
    expectEveryQsoEverywhere();
    broker.reset();
  }
}

TEST_F(StationEndToEnd, APositionKilledAndStartedAgainCatchesUp) {
  startBroker({.persistence = true});
  for (size_t i = 0; i < 3; ++i) start(i);
  if (HasFatalFailure()) return;
  logQso(0, 1, "SM5ABC");
  logQso(1, 1, "OH2XYZ");
  expectEveryQsoEverywhere();
  kalmo[2]->signal(SIGKILL);
  kalmo[2]->waitExit();
  kalmo[2].reset();
  logQso(0, 2, "LA9AB");
  logQso(1, 2, "OZ1ZZ");
  start(2);
  if (HasFatalFailure()) return;
  logQso(2, 1, "SM0XX");
  expectEveryQsoEverywhere();
  for (size_t i = 0; i < 3; ++i) quit(i);
}

TEST_F(StationEndToEnd, AHostilePublisherChangesNothingInTheLogs) {
  startTwoWithAQsoEach();
  if (HasFatalFailure()) return;
  const std::string root = platform::stationTopicRoot("G0DEMO", "DEMO");
  const std::string runQso = dirs[0].read("DEMO.LOG");
  platform::QsoVersion forged{"MULT", 1, platform::kMaxLinkVersion, 0, {}};
  std::string call = runQso;
  call[21] = 60;  // a call past its field
  std::copy(call.begin(), call.end(), forged.record.begin());
  const std::string unsound = platform::encodeQsoMessage(forged);
  forged.position = "RUN";
  std::copy(runQso.begin(), runQso.end(), forged.record.begin());
  const std::string wrongOwner = platform::encodeQsoMessage(forged);
  const std::vector<std::pair<std::string, std::string>> hostile = {
      {root + "/MULT/qso/1", "garbage"},  {root + "/MULT/qso/1", std::string(1 << 20, 'K')},
      {root + "/MULT/qso/1", wrongOwner},  // the run station's QSO on the other's topic
      {root + "/MULT/qso/1", unsound},    {root + "/MULT/qso/9", std::string()},
  };
  for (const auto& [topic, payload] : hostile) broker->publishRaw(topic, payload);
  EXPECT_TRUE(kalmo[0]->waitForText("NET: 5 BAD MESSAGES DROPPED", 10s))
      << kalmo[0]->terminal().dump();
  expectBothStillLogging();
  EXPECT_FALSE(dirs[0].exists("DEMO-M2.QSO"));
}

// A publisher with the station's password floods the broker with 1200
// messages (200 kB of junk on a position's QSO topics, junk descriptions on
// RUN's topic and on 400 positions of no name): both positions go on logging
// and hearing each other, and no file takes a byte of it.
TEST_F(StationEndToEnd, AFloodOfHostileMessagesChangesNothingInTheLogs) {
  startTwoWithAQsoEach();
  if (HasFatalFailure()) return;
  const std::string root = platform::stationTopicRoot("G0DEMO", "DEMO");
  for (int n = 0; n < 400; ++n) {
    broker->publishRaw(root + "/MULT/qso/" + std::to_string(n + 2), std::string(200000, char(n)));
    broker->publishRaw(root + "/RUN/desc", std::string(n, 'x'));
    broker->publishRaw(root + "/Z" + std::to_string(n) + "/desc", std::string(60, char(n)));
  }
  expectBothStillLogging();
  for (const auto& entry : std::filesystem::directory_iterator(dirs[0].path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("DEMO-Z")) << entry.path();
}

TEST_F(StationEndToEnd, AWrongPasswordIsRefusedAndSaidSo) {
  startBroker();
  e2e::copyDemoContest(dirs[0].path());
  const std::string wrong = broker->writePasswordFile("wrong", "not-this-one");
  kalmo[0] = e2e::startDemo(dirs[0].path(), linkSettings("RUN", wrong));
  ASSERT_TRUE(e2e::skipToEntryCycle(*kalmo[0])) << kalmo[0]->terminal().dump();
  EXPECT_TRUE(kalmo[0]->waitForText("NET DOWN")) << kalmo[0]->terminal().dump();
  EXPECT_TRUE(kalmo[0]->waitForText("REFUSED", 10s)) << kalmo[0]->terminal().dump();
  EXPECT_FALSE(kalmo[0]->terminal().contains("not-this-one"));
  quit(0);
}

}  // namespace
