// The desk following the radio on the fake platform: band and mode from its
// reports, the status line on silence and return, nothing drawn over an open
// window, and the band and mode keys retuning it.
#include "desk/rig_follower.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desk/commands.h"
#include "desk/entry_cycle.h"
#include "desk/keying_port_choice.h"
#include "logger_fixture.h"
#include "platform/keyboard.h"
#include "support/fake_rig.h"

namespace kalmo {
namespace {

using platform::RigMode;

class RigFollowerTest : public LoggerTest {
 protected:
  void SetUp() override {
    allocate();
    logger.log.nextFreeIndex = logger.log.currentIndex = 1;
    logger.contestLoaded = true;
    fake.platform.rig = &rig;
  }
  void report(bool answering, int64_t hz, RigMode mode) {
    rig.current.answering = answering;
    rig.current.frequencyHz = hz;
    rig.current.mode = mode;
    ++rig.current.version;
    followRig(logger);
  }
  std::string statusLine() const { return fake.screen.rowText(kStatusRow); }
  testing_support::FakeRig rig;
};

TEST_F(RigFollowerTest, BandAndModeFollowTheRadiosReports) {
  struct Case {
    int64_t hz;
    RigMode mode;
    Band band;
    Mode logMode;
  };
  for (const Case& c : {Case{7012300, RigMode::kCw, Band::k40, Mode::kCw},
                        Case{14250000, RigMode::kSsb, Band::k20, Mode::kSsb},
                        Case{1830000, RigMode::kCw, Band::k160, Mode::kCw},
                        Case{28500000, RigMode::kOther, Band::k10, Mode::kCw},  // FM: mode kept
                        Case{5357000, RigMode::kSsb, Band::k10, Mode::kCw}}) {  // no band: kept
    report(true, c.hz, c.mode);
    EXPECT_EQ(logger.desk.currentBand, c.band) << c.hz;
    EXPECT_EQ(logger.desk.currentMode, c.logMode) << c.hz;
  }
  EXPECT_NE(statusLine().find("RIG 5357.0 KHZ"), std::string::npos) << statusLine();
  EXPECT_EQ(logger.log[1].band.str(), "10 ");
}

TEST_F(RigFollowerTest, SilenceIsReportedOnceAndTheReturnToo) {
  report(true, 7012300, RigMode::kCw);
  EXPECT_EQ(statusLine().find("RIG"), std::string::npos);  // a radio that answers: nothing
  report(false, 7012300, RigMode::kCw);
  EXPECT_NE(statusLine().find("RIG NOT ANSWERING"), std::string::npos);
  showStatusLine(logger, kStatusRow, "QSO B4");
  report(false, 7012300, RigMode::kCw);
  EXPECT_NE(statusLine().find("QSO B4"), std::string::npos);  // said once
  report(true, 7012300, RigMode::kCw);
  EXPECT_NE(statusLine().find("RIG OK"), std::string::npos);
  EXPECT_EQ(logger.desk.currentBand, Band::k40);  // the last band and mode stay meanwhile
}

// The radio's reports are drawn while the CALL field waits for a key: the
// cursor stays in the field.
TEST_F(RigFollowerTest, TheCursorStaysInTheFieldWhileTheDeskFollows) {
  struct Case {
    const char* what;
    bool answering;
    int64_t hz;
  };
  for (const Case& c : {Case{"another band", true, 7012300}, Case{"silent", false, 7012300},
                        Case{"back", true, 21030000}, Case{"outside every band", true, 5357000}}) {
    selectLogWindow(logger);
    fake.screen.gotoXY(log_column::kCall + 3, 1);
    report(c.answering, c.hz, RigMode::kCw);
    EXPECT_EQ(fake.screen.whereX(), log_column::kCall + 3) << c.what;
    EXPECT_EQ(fake.screen.whereY(), 1) << c.what;
  }
  EXPECT_EQ(logger.desk.currentBand, Band::k15);
  EXPECT_NE(statusLine().find("RIG 5357.0 KHZ"), std::string::npos) << statusLine();
}

TEST_F(RigFollowerTest, NothingIsDrawnOverAWindowButTheStateFollows) {
  logger.ui.openWindow(10, 5, 40, 12, " N O T E ", 14, 15);
  const std::string before = logger.log[1].band.str();
  report(true, 21030000, RigMode::kCw);
  EXPECT_EQ(logger.desk.currentBand, Band::k15);
  EXPECT_EQ(logger.log[1].band.str(), before);  // the entry line waits for the screen
  logger.ui.closeWindow();
  followRig(logger);
  EXPECT_EQ(logger.log[1].band.str(), "15 ");
}

TEST_F(RigFollowerTest, AReportOlderThanARetuneDoesNotUndoIt) {
  report(true, 14012000, RigMode::kCw);
  changeBand(logger, platform::scan::kAltF1);  // to 15 m
  report(true, 14013000, RigMode::kCw);        // the radio had not yet heard of it
  EXPECT_EQ(logger.desk.currentBand, Band::k15);
  report(true, 21030000, RigMode::kCw);  // it has
  report(true, 7020000, RigMode::kCw);   // and is turned by hand
  EXPECT_EQ(logger.desk.currentBand, Band::k40);
}

TEST_F(RigFollowerTest, TheKeysRetuneTheRadio) {
  report(true, 14012000, RigMode::kCw);
  changeBand(logger, platform::scan::kAltF1);      // 20 m to 15 m, never used: its CW part
  changeMode(logger, platform::scan::kAltF1 + 2);  // SSB there
  changeBand(logger, platform::scan::kAltF1 + 1);  // back to 20 m on SSB: its SSB part
  changeMode(logger, platform::scan::kAltF1 + 3);  // CW: the last frequency used there
  using Tune = testing_support::FakeRig::Tune;
  EXPECT_EQ(rig.tunes, (std::vector<Tune>{{21030000, RigMode::kCw},
                                          {21200000, RigMode::kSsb},
                                          {14200000, RigMode::kSsb},
                                          {14012000, RigMode::kCw}}));
}

// The radio's answer in its fixed place, as long as it lasts: a radio never
// heard from is silent from the start, and one whose last reading is too
// old counts as silent though it has not yet been given up.
TEST_F(RigFollowerTest, TheFixedPlaceShowsTheRadiosAnswerAsLongAsItLasts) {
  auto fixedPlace = [&] { return fake.screen.rowText(25).substr(62, 17); };
  struct Step {
    const char* what;
    bool answering;
    bool current;
    const char* shown;
  };
  for (const Step& s : {Step{"never heard", false, false, "RIG NOT ANSWERING"},
                        Step{"appears", true, true, "RIG OK           "},
                        Step{"reading too old", true, false, "RIG NOT ANSWERING"},
                        Step{"read again", true, true, "RIG OK           "},
                        Step{"given up", false, true, "RIG NOT ANSWERING"}}) {
    // Too old by more than the second the screen waits before it says so.
    rig.current.currentUntil = s.current
                                   ? std::chrono::steady_clock::time_point::max()
                                   : std::chrono::steady_clock::now() - std::chrono::seconds(2);
    report(s.answering, 7012300, RigMode::kCw);
    // A QSO's status line over it, then the next idle turn.
    showStatusLine(logger, kStatusRow, "QSO B4");
    followRig(logger);
    EXPECT_EQ(fixedPlace(), s.shown) << s.what;
  }
}

TEST_F(RigFollowerTest, AReadingTooOldMovesNothing) {
  report(true, 7012300, RigMode::kCw);
  rig.current.currentUntil = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  report(true, 14012000, RigMode::kSsb);
  EXPECT_EQ(logger.desk.currentBand, Band::k40);
  EXPECT_EQ(logger.desk.currentMode, Mode::kCw);
  rig.current.currentUntil = std::chrono::steady_clock::time_point::max();
  followRig(logger);  // the same report read again, in time
  EXPECT_EQ(logger.desk.currentBand, Band::k20);
}

// The entry line takes the reports of the mode the radio sets, as the mode
// keys give them, and the next QSO after the way back too.
TEST_F(RigFollowerTest, TheEntryLinesReportsFollowTheRadiosMode) {
  QsoRecord& entry = logger.log[1];
  report(true, 7012300, RigMode::kCw);
  struct Step {
    RigMode mode;
    const char* modeText;
    const char* report;
  };
  for (const Step& s : {Step{RigMode::kSsb, "SSB", "59 "}, Step{RigMode::kCw, "CW ", "599"},
                        Step{RigMode::kSsb, "SSB", "59 "}}) {
    report(true, s.mode == RigMode::kSsb ? 14250000 : 14012000, s.mode);
    EXPECT_EQ(entry.mode.str(), s.modeText);
    EXPECT_EQ(entry.rstSent.str(), s.report);
    EXPECT_EQ(entry.rstReceived.str(), s.report);
    EXPECT_EQ(fake.screen.rowText(10 + logger.desk.logRow - 1).substr(log_column::kRs, 3), s.report)
        << s.modeText;
  }
}

TEST_F(RigFollowerTest, AnOutOfBandFrequencyIsShownToTheHzAndGoesWhenBackInBand) {
  struct Case {
    int64_t hz;
    const char* shown;
  };
  for (const Case& c : {Case{14350001, "RIG 14350.001 KHZ"}, Case{7300100, "RIG 7300.1 KHZ"},
                        Case{5357000, "RIG 5357.0 KHZ"}, Case{29700010, "RIG 29700.01 KHZ"}}) {
    report(true, c.hz, RigMode::kCw);
    EXPECT_NE(statusLine().find(c.shown), std::string::npos) << statusLine();
  }
  report(true, 14012000, RigMode::kCw);
  EXPECT_EQ(statusLine().find("RIG"), std::string::npos) << statusLine();
}

// What the status line says of the radio fills the whole line, so nothing
// of a longer message stays beside it, and what is taken away when it no
// longer holds leaves a message written over it alone.
TEST_F(RigFollowerTest, TheRadiosMessagesFillTheLineAndLeaveOthersAlone) {
  auto shown = [&] { return statusLine().substr(13, 48); };
  auto line = [](std::string text) { return " " + text + std::string(47 - text.size(), ' '); };
  rig.current.currentUntil = std::chrono::steady_clock::now() - std::chrono::seconds(2);
  report(false, 7012300, RigMode::kCw);
  EXPECT_EQ(shown(), line("RIG NOT ANSWERING"));
  rig.current.currentUntil = std::chrono::steady_clock::time_point::max();
  report(true, 7012300, RigMode::kCw);
  EXPECT_EQ(shown(), line("RIG OK"));
  report(true, 14350001, RigMode::kCw);
  EXPECT_EQ(shown(), line("RIG 14350.001 KHZ"));
  report(true, 14012000, RigMode::kCw);
  EXPECT_EQ(shown(), line(""));
  report(true, 14350001, RigMode::kCw);
  showStatusLine(logger, kStatusRow, "QSO B4");
  report(true, 14012000, RigMode::kCw);
  EXPECT_NE(shown().find("QSO B4"), std::string::npos) << shown();
}

// A band or mode key while the keyer sends: the sending stops as Esc stops
// it, and the radio is retuned only once the transmitter is off. A
// frequency the radio reports meanwhile moves the band after the message.
TEST_F(RigFollowerTest, NothingIsRetunedWhileTheTransmitterIsOn) {
  fake.ports.com[0].device = "/dev/ttyUSB0";
  logger.params.keyingPort = 0x3F8 + 4;
  ASSERT_EQ(setUpKeyingPort(logger), "COM1");
  report(true, 14012000, RigMode::kCw);
  logger.keyer.appendToSendBuffer("CQ TEST");
  logger.keyer.keyerTick();
  ASSERT_TRUE(logger.keyer.transmitting());
  changeBand(logger, platform::scan::kAltF1);  // to 15 m
  EXPECT_FALSE(logger.keyer.sending());
  EXPECT_TRUE(rig.tunes.empty());  // PTT is still on
  followRig(logger);
  EXPECT_TRUE(rig.tunes.empty());
  logger.keyer.keyerTick();  // the PTT goes off
  followRig(logger);
  using Tune = testing_support::FakeRig::Tune;
  EXPECT_EQ(rig.tunes, (std::vector<Tune>{{21030000, RigMode::kCw}}));

  report(true, 21030000, RigMode::kCw);
  logger.keyer.appendToSendBuffer("TU");
  logger.keyer.keyerTick();
  report(true, 7012000, RigMode::kCw);  // turned by hand during the message
  EXPECT_EQ(logger.desk.currentBand, Band::k15);
  while (logger.keyer.transmitting()) logger.keyer.keyerTick();
  followRig(logger);
  EXPECT_EQ(logger.desk.currentBand, Band::k40);
}

// The key wait sleeps until something is to be done: the desk asks for the
// next look at the radio at the time its view can change with no report,
// and each report wakes the wait.
TEST_F(RigFollowerTest, TheDeskLooksAgainWhenItsViewOfTheRadioCanChangeUnasked) {
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point none = Clock::time_point::max();
  struct Case {
    const char* what;
    bool answering;
    milliseconds currentFor;
  };
  for (const Case& c : {Case{"answering", true, milliseconds(300)},
                        Case{"reading gone stale", true, milliseconds(-2000)},
                        Case{"silent", false, milliseconds(300)}}) {
    rig.current.currentUntil = Clock::now() + c.currentFor;
    fake.keyboard.wokenBy = none;
    report(c.answering, 7012300, RigMode::kCw);
    if (c.answering && c.currentFor > milliseconds(0))
      // "RIG NOT ANSWERING" is due a second after the reading stops counting.
      EXPECT_EQ(fake.keyboard.wokenBy, rig.current.currentUntil + milliseconds(1001)) << c.what;
    else
      // Shown silent already: the next report brings the radio back.
      EXPECT_EQ(fake.keyboard.wokenBy, none) << c.what;
  }
  // A report held back by a retune is taken once the wait for the retune is over.
  rig.current.currentUntil = none;
  tuneRig(logger, 14012000, Mode::kCw);
  fake.keyboard.wokenBy = none;
  report(true, 7012300, RigMode::kCw);
  EXPECT_EQ(logger.desk.currentBand, Band::k40);
  ASSERT_TRUE(logger.rigFollow.tunedHz);
  EXPECT_EQ(fake.keyboard.wokenBy, logger.rigFollow.tunedUntil + milliseconds(1));

  // On the air: the end of the transmission is looked for soon.
  fake.ports.com[0].device = "/dev/ttyUSB0";
  logger.params.keyingPort = 0x3F8 + 4;
  ASSERT_EQ(setUpKeyingPort(logger), "COM1");
  logger.rigFollow.tunedHz.reset();
  logger.keyer.appendToSendBuffer("CQ");
  logger.keyer.keyerTick();
  ASSERT_TRUE(logger.keyer.transmitting());
  fake.keyboard.wokenBy = none;
  const Clock::time_point before = Clock::now();
  followRig(logger);
  EXPECT_GE(fake.keyboard.wokenBy, before);
  EXPECT_LE(fake.keyboard.wokenBy, Clock::now() + milliseconds(50));
}

TEST_F(RigFollowerTest, EachReportOfTheRadioWakesTheKeyWait) {
  watchRig(logger);
  ASSERT_TRUE(rig.reportHook);
  int idleTurns = 0;
  fake.keyboard.idle = [&] { ++idleTurns; };
  fake.keyboard.type("a");
  fake.keyboard.readKey();
  EXPECT_EQ(idleTurns, 0);
  std::thread([this] { rig.reportHook(); }).join();  // from the radio's thread
  fake.keyboard.type("b");
  fake.keyboard.readKey();
  EXPECT_EQ(idleTurns, 1);
}

}  // namespace
}  // namespace kalmo
