// The desk following the radio on the fake platform: band and mode from its
// reports, the status line on silence and return, nothing drawn over an open
// window, and the band and mode keys retuning it.
#include "desk/rig_follower.h"

#include <gtest/gtest.h>

#include "desk/commands.h"
#include "desk/entry_cycle.h"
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

}  // namespace
}  // namespace kalmo
