// The log-print screen driven by keys: its labels, the power and lines-per-
// page questions that are asked until valid, the overlay toggle, and the
// PRINTLOG command with its files and status lines.
#include "desk/log_print_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "desk/logger.h"
#include "desk/small_log_on_the_desk.h"
#include "support/contest_logs.h"
#include "support/file_size_limit.h"
#include "ui/ui.h"

namespace desk_test {
namespace {

using testing_support::LogFixture;

// The window's interior starts at screen column 16, row 8: a position (x, y)
// inside it is the screen cell (15 + x, 7 + y).
constexpr int kLeft = 15, kTop = 7;

// Feeds the keyboard one answer at a time, each only when the screen waits
// for a key with nothing typed ahead: the overlay question discards keys
// typed ahead. The screen as it stood before each answer is kept.
class Answers {
 public:
  Answers(LogFixture& f, std::vector<std::string> answers)
      : f_(f), answers_(answers.begin(), answers.end()) {
    f.fake.keyboard.beforeRead = [this] {
      if (f_.fake.keyboard.remaining() > 0 || answers_.empty()) return;
      before.push_back(f_.fake.screen);
      f_.fake.keyboard.type(answers_.front());
      answers_.pop_front();
    };
  }
  ~Answers() { f_.fake.keyboard.beforeRead = nullptr; }

  std::vector<platform::Screen> before;  // before each answer, in order

 private:
  LogFixture& f_;
  std::deque<std::string> answers_;
};

std::string inside(const platform::Screen& s, int x, int y, int width) {
  return s.rowText(kTop + y, kLeft + x, kLeft + x + width - 1);
}

const std::string kUp = std::string("\0H", 2), kDown = std::string("\0P", 2);

// Answers in the order asked: rig, power, antenna, operators, club, the
// overlay keys, lines per page.
std::vector<std::string> answers(std::vector<std::string> power, std::vector<std::string> overlay,
                                 std::vector<std::string> lines) {
  std::vector<std::string> all{"IC-7300\r"};
  for (auto& p : power) all.push_back(p + "\r");
  all.insert(all.end(), {"DIPOLE 20M\r", "DL1ABC\r", "BCC\r"});
  all.insert(all.end(), overlay.begin(), overlay.end());
  for (auto& l : lines) all.push_back(l + "\r");
  return all;
}

TEST(LogPrintScreen, DrawsItsLabelsAndCertification) {
  SmallLogOnTheDesk f;
  Answers a(f, answers({"100"}, {"\r"}, {"30"}));
  kalmo::askLogPrintDetails(f.logger);
  const platform::Screen& s = a.before.at(0);  // waiting for the rig
  // The frame from (15,7) to (65,24) in colour 11, its title in colour 10.
  EXPECT_EQ(s.cell(15, 7), (platform::Cell{0xC9, 11}));
  EXPECT_EQ(s.cell(65, 24), (platform::Cell{0xBC, 11}));
  EXPECT_EQ(s.rowText(kTop, 23, 57), " C O N T E S T   L O G   P R I N T ");
  EXPECT_EQ(s.cell(23, kTop).attr, 10);
  EXPECT_EQ(inside(s, 5, 2, 15), "RIG DESCRIPTION");
  EXPECT_EQ(inside(s, 5, 3, 7), "TX/RX :");
  EXPECT_EQ(inside(s, 31, 3, 15), "POWER :       W");
  EXPECT_EQ(inside(s, 5, 4, 7), "A N T :");
  EXPECT_EQ(inside(s, 5, 5, 11), "OPERATORS :");
  EXPECT_EQ(inside(s, 5, 6, 6), "CLUB :");
  EXPECT_EQ(inside(s, 5, 7, 17), "CATEGORY-OVERLAY:");
  EXPECT_EQ(s.cell(kLeft + 5, kTop + 2).attr & 0x0F, 15);
  const char* certification[] = {" This is to certify that in the contest I have",
                                 " have operated my station in accordance to the",
                                 " license resolution, contest rules and",
                                 " ham-spirit principle`s."};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(inside(s, 1, 10 + i, 49).substr(0, std::string(certification[i]).size()),
              certification[i]);
    EXPECT_EQ(s.cell(kLeft + 2, kTop + 10 + i).attr & 0x0F, 1);
  }
  // The overlay hint appears with the overlay question (answer 6).
  const platform::Screen& overlay = a.before.at(5);
  EXPECT_EQ(inside(overlay, 15, 8, 26), "\x18\x19 to toggle, ENTER to set");
  EXPECT_EQ(overlay.cell(kLeft + 15, kTop + 8).attr & 0x0F, 7);
  // Each answer stands where it was typed.
  EXPECT_EQ(inside(overlay, 15, 3, 8), "IC-7300 ");
  EXPECT_EQ(inside(overlay, 39, 3, 7), "100   W");
  EXPECT_EQ(inside(overlay, 15, 4, 11), "DIPOLE 20M ");
  EXPECT_EQ(inside(overlay, 17, 5, 7), "DL1ABC ");
  EXPECT_EQ(inside(overlay, 12, 6, 4), "BCC ");
  // They are echoed in blue: the certification's colour is still current.
  EXPECT_EQ(overlay.cell(kLeft + 17, kTop + 5).attr & 0x0F, 1);
  EXPECT_EQ(inside(a.before.at(6), 5, 15, 38), "Lines / page   :       (range 30 - 70)");
  EXPECT_EQ(a.before.at(6).cell(kLeft + 5, kTop + 15).attr & 0x0F, 15);
  // The window is gone and the screen under it is back.
  EXPECT_EQ(f.logger.ui.openWindowCount(), 0u);
  EXPECT_EQ(f.fake.screen.rowText(kTop + 2), std::string(80, ' '));
}

TEST(LogPrintScreen, PowerIsAskedUntilItIsAWholeNumberFrom1To9999) {
  SmallLogOnTheDesk f;
  Answers a(f, answers({"0", "abc", "-5", "5"}, {"\r"}, {"30"}));
  kalmo::LogPrintDetails d = kalmo::askLogPrintDetails(f.logger);
  EXPECT_EQ(d.powerWatts, 5);
  EXPECT_EQ(d.rigDescription, "IC-7300");
  EXPECT_EQ(d.antennaDescription, "DIPOLE 20M");
  EXPECT_EQ(d.operators, "DL1ABC");
  EXPECT_EQ(d.club, "BCC");
  // Each new try is asked at the same place, the earlier answer blanked.
  EXPECT_EQ(inside(a.before.at(2), 39, 3, 4), "    ");     // after "0"
  EXPECT_EQ(inside(a.before.at(3), 39, 3, 4), "    ");     // after "abc"
  EXPECT_EQ(inside(a.before.at(4), 39, 3, 4), "    ");     // after "-5"
  EXPECT_EQ(inside(a.before.at(5), 39, 3, 7), "5     W");  // taken
  EXPECT_EQ(inside(a.before.at(5), 15, 3, 7), "IC-7300");
}

TEST(LogPrintScreen, LinesPerPageAreAskedUntilFrom30To70) {
  struct Case {
    std::vector<std::string> typed;
    int expected;
  };
  for (const Case& c :
       {Case{{"29", "71", "30"}, 30}, Case{{"70"}, 70}, Case{{"", "x", "45"}, 45}}) {
    SmallLogOnTheDesk f;
    Answers a(f, answers({"100"}, {"\r"}, c.typed));
    EXPECT_EQ(kalmo::askLogPrintDetails(f.logger).linesPerPage, c.expected);
    size_t last = a.before.size() - 1;
    for (size_t i = last - c.typed.size() + 2; i <= last; ++i)
      EXPECT_EQ(inside(a.before[i], 23, 15, 4), "    ") << "try " << i;
  }
}

// The overlay texts in the order the toggle shows them.
constexpr std::string_view kShownInTurn[] = {"",
                                             "ROOKIE",
                                             "OVER-50",
                                             "2-RADIOS",
                                             "OVER-50 2-RADIOS",
                                             "ROOKIE 2-RADIOS",
                                             "ROOKIE OVER-50",
                                             "ROOKIE 2-RADIOS OVER-50"};

TEST(LogPrintScreen, OverlayTogglesThroughTheChoicesWithAnyKey) {
  struct Case {
    int presses;
    std::string_view expected;
  };
  for (Case c : {Case{0, ""}, Case{1, "ROOKIE"}, Case{4, "OVER-50 2-RADIOS"},
                 Case{7, "ROOKIE 2-RADIOS OVER-50"}, Case{8, ""}, Case{9, "ROOKIE"}}) {
    SmallLogOnTheDesk f;
    // Arrows, letters and blanks all count as one press.
    const std::string keys[] = {kUp, kDown, "x", " "};
    std::vector<std::string> overlay;
    for (int i = 0; i < c.presses; ++i) overlay.push_back(keys[i % 4]);
    overlay.push_back("\r");
    Answers a(f, answers({"100"}, overlay, {"30"}));
    EXPECT_EQ(kalmo::askLogPrintDetails(f.logger).categoryOverlay, c.expected) << c.presses;
    // Before each press the field shows the choice it would take, in blue.
    for (int i = 0; i <= c.presses; ++i) {
      std::string_view shown = kShownInTurn[i % 8];
      EXPECT_EQ(inside(a.before.at(5 + i), 23, 7, 23),
                std::string(shown) + std::string(23 - shown.size(), ' '))
          << c.presses << " presses, shown before press " << i;
      EXPECT_EQ(a.before.at(5 + i).cell(kLeft + 23, kTop + 7).attr & 0x0F, 1);
    }
  }
}

TEST(LogPrintScreen, KeysTypedAheadOnTheOverlayAreDiscarded) {
  SmallLogOnTheDesk f;
  // One answer of three keys: the first shows the next choice, the two
  // typed ahead are dropped, and Enter then takes "ROOKIE".
  Answers a(f, answers({"100"}, {"abc", "\r"}, {"30"}));
  EXPECT_EQ(kalmo::askLogPrintDetails(f.logger).categoryOverlay, "ROOKIE");
}

TEST(LogPrintScreen, BackspaceTakesBackTheLastCharacter) {
  SmallLogOnTheDesk f;
  std::vector<std::string> all = answers({"12\b0"}, {"\r"}, {"30"});
  all[0] = "IC-7\b\b\b\bFT-1000\r";
  Answers a(f, all);
  kalmo::LogPrintDetails d = kalmo::askLogPrintDetails(f.logger);
  EXPECT_EQ(d.rigDescription, "FT-1000");
  EXPECT_EQ(d.powerWatts, 10);
}

TEST(LogPrintScreen, FreeTextStopsAt35Characters) {
  SmallLogOnTheDesk f;
  std::vector<std::string> all = answers({"100"}, {"\r"}, {"30"});
  all[0] = std::string(40, 'R') + "\r";
  Answers a(f, all);
  EXPECT_EQ(kalmo::askLogPrintDetails(f.logger).rigDescription, std::string(35, 'R'));
}

// OPERATORS starts at column 17: its last characters wrap onto the next
// line of the window, and Backspace takes them back there, never touching the
// frame or the screen beside the window.
TEST(LogPrintScreen, BackspaceFollowsALongAnswerAcrossTheWrap) {
  SmallLogOnTheDesk f;
  std::vector<std::string> all = answers({"100"}, {"\r"}, {"30"});
  all[3] = std::string(35, 'O') + "\b\b\b\bP\r";
  Answers a(f, all);
  EXPECT_EQ(kalmo::askLogPrintDetails(f.logger).operators, std::string(31, 'O') + "P");
  const platform::Screen& club = a.before.at(4);
  EXPECT_EQ(inside(club, 17, 5, 33), std::string(31, 'O') + "P ");
  EXPECT_EQ(inside(club, 1, 6, 2), "  ");
  EXPECT_EQ(club.cell(65, kTop + 5), (platform::Cell{0xBA, 11}));
  EXPECT_EQ(club.cell(66, kTop + 5), a.before.at(0).cell(66, kTop + 5));
}

TEST(PrintLog, WritesBothFilesThenTheThreeStatusLines) {
  SmallLogOnTheDesk f;
  Answers a(f, answers({"100"}, {kDown, "\r"}, {"30"}));
  kalmo::printLog(f.logger);
  // The answers are the small log's details, so the files are its goldens.
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden("small.FIL"));
  EXPECT_EQ(f.written(".CBR"), LogFixture::golden("small.CBR"));
  const platform::Screen& s = f.fake.screen;
  EXPECT_NE(s.rowText(20).find("CONTEST LOG  OK -> SAC05.FIL !"), std::string::npos);
  EXPECT_NE(s.rowText(21).find("CABRILLO FILE OK -> SAC05.CBR !"), std::string::npos);
  EXPECT_NE(s.rowText(22).find("SEND BOTH FILE TO ORGANIZERS - PSE!"), std::string::npos);
}

// Files that cannot be written (the file-size limit here, a full disk
// alike) are each a status line; the old files stay as they were, and no
// "Send both" line claims the entry is ready.
TEST(PrintLog, FilesThatCannotBeWrittenAreStatusLines) {
  SmallLogOnTheDesk f;
  f.dir.write("SAC05.FIL", "old log");
  f.dir.write("SAC05.CBR", "old entry");
  Answers a(f, answers({"100"}, {kDown, "\r"}, {"30"}));
  {
    testing_support::FileSizeLimit limit(64);
    EXPECT_NO_THROW(kalmo::printLog(f.logger));
  }
  const platform::Screen& s = f.fake.screen;
  EXPECT_NE(s.rowText(20).find("PRINTLOG NOT WRITTEN: SIZE LIMIT"), std::string::npos)
      << s.rowText(20);
  EXPECT_NE(s.rowText(21).find("CABRILLO NOT WRITTEN: SIZE LIMIT"), std::string::npos)
      << s.rowText(21);
  EXPECT_EQ(s.rowText(22).find("SEND BOTH"), std::string::npos);
  EXPECT_EQ(f.dir.read("SAC05.FIL"), "old log");
  EXPECT_EQ(f.dir.read("SAC05.CBR"), "old entry");
}

// A QSO of no band is left out of the Cabrillo entry, and the screen says so.
TEST(PrintLog, SaysHowManyQsosOfNoBandTheEntryLeftOut) {
  SmallLogOnTheDesk f;
  f.logger.log[2].band = "2m ";
  Answers a(f, answers({"100"}, {kDown, "\r"}, {"30"}));
  kalmo::printLog(f.logger);
  EXPECT_EQ(f.written(".CBR").find("SM5AB"), std::string::npos);
  EXPECT_NE(f.fake.screen.rowText(23).find("CABRILLO: 1 QSO OF NO BAND LEFT OUT"),
            std::string::npos)
      << f.fake.screen.rowText(23);
}

// cabrillo.version = 3: the entry is written in Cabrillo 3.0, the printed
// log and the messages as with 2.0.
TEST(PrintLog, WritesTheCabrilloVersionOfTheConfiguration) {
  SmallLogOnTheDesk f;
  f.logger.cabrilloVersion = kalmo::CabrilloVersion::k3;
  Answers a(f, answers({"100"}, {kDown, "\r"}, {"30"}));
  kalmo::printLog(f.logger);
  EXPECT_EQ(f.written(".CBR"), LogFixture::golden("small_v3.CBR"));
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden("small.FIL"));
  EXPECT_NE(f.fake.screen.rowText(21).find("CABRILLO FILE OK -> SAC05.CBR !"), std::string::npos);
}

}  // namespace
}  // namespace desk_test
