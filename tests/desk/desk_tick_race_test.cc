// The real tick thread sends a message of macros, which read the record
// under the cursor and the desk's mode, while the main thread runs the entry
// cycle through many QSOs: commits, moves, wipes, mode changes, a command and
// a call copied from the notebook. Every change the desk makes to what a tick
// reads must be made with the ticks held off. Built with KALMO_SANITIZE=thread
// this is the race check of the desk against the keyer.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contest/prefix_list.h"
#include "desk/entry_cycle.h"
#include "desk/entry_screen.h"
#include "desk/log_file.h"
#include "desk/logger.h"
#include "keyer/keyer.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/posix_files.h"
#include "support/fake_platform.h"

namespace kalmo {
namespace {

namespace scan = platform::scan;

constexpr uint16_t kEnter = 13, kCtrlEnter = 10, kSpace = 32;
constexpr uint16_t ext(uint8_t scanCode) {
  return platform::extendedKey(scanCode);
}
constexpr uint16_t kSsb = ext(scan::kAltF1 + 2), kCw = ext(scan::kAltF1 + 3);
constexpr uint16_t kWipe = ext(scan::kAltF1 + 7);
constexpr uint16_t kUp = ext(scan::kUp), kDown = ext(scan::kDown);
constexpr uint16_t kF2 = ext(scan::kF1 + 1);

// The three macros of the record under the cursor, each first in turn.
constexpr std::array<std::string_view, 3> kMacroMessages = {"%1 %2 %3 ", "%2 %3 %1 ", "%3 %1 %2 "};

class DeskTickRaceTest : public ::testing::Test {
 protected:
  DeskTickRaceTest() : machine(withTicks(fake.platform, ticks)), logger(machine) {
    logger.log.logCapacity = 400;
    allocateTables(logger.log);
    logger.contestName = "TEST";
    logger.logFileName = "TEST.LOG";
    logger.scoring.prefixTable = parsePrefixList(platform::files::splitLines(
        platform::PosixFiles().read(KALMO_SOURCE_DIR "/data/KALMOCTY.DAT")));
    logger.params.cwMessages[2] = std::string(kMacroMessages[0]);
    logger.desk.currentMode = Mode::kCw;
    selectLogWindow(logger);
    auto reg = std::make_unique<testing_support::SimulatedRegister>();
    keyingRegister = reg.get();
    logger.keyer.installProfile(&kSerialProfile, std::move(reg), "COM1");
    // The fastest keying: a macro comes to the front every few ticks.
    Keyer::TicksHeld(logger.keyer)->cwSpeed = 255;
    logger.keyer.setSpeed(255);
  }

  static platform::Platform withTicks(platform::Platform p, platform::TickSource& source) {
    p.ticks = &source;
    return p;
  }

  void press(uint16_t code) { fake.keyboard.pushKey(code); }
  void type(std::string_view text) { fake.keyboard.type(text); }

  testing_support::TempDir dir;
  testing_support::FakePlatform fake;
  platform::ThreadTickSource ticks;
  platform::Platform machine;
  Logger logger;
  testing_support::SimulatedRegister* keyingRegister = nullptr;
};

TEST_F(DeskTickRaceTest, TheEntryCycleChangesWhatTheTicksReadOnlyWithTheTicksHeld) {
  constexpr int kQsos = 48;
  int wipedLines = 0;
  for (int i = 1; i <= kQsos; ++i) {
    const std::string call = "SM" + std::to_string(i % 10) + std::string(1, 'A' + i % 26) + "BC";
    press(i % 2 == 0 ? kSsb : kCw);  // the mode of the entry line
    type(call);
    press(kF2);
    press(kEnter);  // to RS: the report of the mode
    press(kF2);
    press(kEnter);
    press(kEnter);
    type(std::to_string(i));
    press(kEnter);  // the commit: number, time and band, then the next line
    if (i % 3 == 0) {
      // Up to a logged line, its mode and report changed, and back.
      press(kUp);
      press(kUp);
      press(i % 2 == 0 ? kCw : kSsb);
      press(kF2);
      press(kDown);
      press(kDown);
    }
    if (i % 4 == 0) {
      // A command typed into the CALL field empties it.
      type("ABBREV");
      press(kEnter);
    }
    if (i % 5 == 0) {
      // A call begun on the entry line and wiped.
      type("OH1XYZ");
      press(kF2);
      press(kWipe);
    }
    if (i % 6 == 0) {
      // A call of the notebook copied to the entry line, and wiped.
      press(ext(scan::kAltN));
      type("LA9Q");
      press(kCtrlEnter);
      press(kWipe);
    }
    if (i % 7 == 0) {
      // A logged line wiped.
      press(kUp);
      press(kWipe);
      press(kDown);
      ++wipedLines;
    }
    if (i % 11 == 0) {
      // To the start of the log and back to the entry line.
      press(ext(scan::kAltB));
      press(ext(scan::kAltE));
    }
  }

  // Before each key the main thread waits a keyer tick's time, in which the
  // tick expands a macro from what the last key changed, then puts a macro
  // at the front again: each key is checked against all three in turn.
  int reads = 0;
  fake.keyboard.beforeRead = [&] {
    std::this_thread::sleep_for(std::chrono::microseconds(6000));
    logger.keyer.replaceSendBuffer(kMacroMessages[reads++ % kMacroMessages.size()]);
  };
  logger.keyer.startTicks();
  EXPECT_THROW(entryCycle(logger), testing_support::NoMoreKeys);
  logger.keyer.stopTicks();
  fake.keyboard.beforeRead = nullptr;

  EXPECT_EQ(logger.log.nextFreeIndex, kQsos + 1);
  EXPECT_EQ(logger.log.currentIndex, kQsos + 1);
  int wiped = 0;
  for (int i = 1; i <= kQsos; ++i) wiped += logger.log[i].isWiped() ? 1 : 0;
  EXPECT_EQ(wiped, wipedLines);
  // The ticks keyed the port while the cycle ran.
  EXPECT_GT(keyingRegister->writes.size(), 100u);
}

}  // namespace
}  // namespace kalmo
