// The label printer run on the fake platform: start-up, main screen, the
// print flow, the settings and the ways the program ends.
#include "labels/label_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "labels/label_fixture.h"
#include "platform/posix_files.h"
#include "ui/ui.h"

namespace runoqsl_test {
namespace {

using platform::scan::kF1;
namespace key = ui::key;

// The two Enters for the start menus are queued before the test body runs, so keys a test adds
// come after them. The log is left to the test, since its name and records differ and one test
// wants none.
class RunTest : public LabelPrinterTest {
 protected:
  void SetUp() override {
    writeOperatorFile();
    typeStartChoices();
  }
};

TEST_F(RunTest, MainScreenShowsBoxesTitlesAndTarget) {
  writeLog("CONTEST", numberedQsos(3));
  run();
  // rowText takes the row first, then the first and last column; cell takes the column first, then
  // the row. So rowText(12, 8, 19) and cell(8, 12) both begin at column 8 of row 12.
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(s.rowText(12, 8, 19), " LABEL SIZE ");
  EXPECT_EQ(s.cell(8, 12).attr, 0x0A);
  EXPECT_EQ(s.rowText(12, 39, 47), " H E L P ");
  EXPECT_EQ(s.cell(39, 12).attr, 0x0C);
  EXPECT_EQ(s.rowText(12, 66, 73), " DEVICE ");
  EXPECT_EQ(s.rowText(20, 9, 18), " SELECTED ");
  EXPECT_EQ(s.rowText(20, 33, 54), " USER`S INFO ON LABEL ");
  EXPECT_EQ(s.rowText(13, 4, 22), "A.    1 \"   x 3.5 \"");
  EXPECT_EQ(s.cell(4, 13).attr, 0x0B);
  EXPECT_EQ(s.cell(5, 13).attr, 0x0F);
  EXPECT_EQ(s.rowText(13, 30, 38), "F1 - LOGs");
  EXPECT_EQ(s.rowText(13, 45, 54), "F7 - USERS");
  EXPECT_EQ(s.cell(30, 13).attr, 0x1A);
  EXPECT_EQ(s.rowText(13, 65, 75), "A.  PRINTER");
  EXPECT_EQ(s.rowText(17, 62, 75), "  TARVOver 1.0");
  EXPECT_EQ(s.rowText(18, 62, 78), " \xDC\xDC\xDC    \xDC\xDC\xDC   \xDC  ");
  EXPECT_EQ(s.rowText(19, 62, 78), "\xDB   \xDB  \xDB   \xDF  \xDB  ");
  EXPECT_EQ(s.rowText(22, 62, 78), " \xDF\xDF\xDF \xDF  \xDF\xDF\xDF   \xDF\xDF ");
  EXPECT_EQ(s.rowText(23, 62, 76), "   L A B E L S ");
  EXPECT_EQ(s.rowText(22, 3, 22), "TARGET: CONTEST.QSL ");
  EXPECT_EQ(s.rowText(23, 3, 22), "LABEL : 1 \" x 3.5 \" ");
  EXPECT_EQ(s.cell(3, 22).attr, 0x0C);
  EXPECT_EQ(s.rowText(21, 31, 44), "CALL :  SM5ABC");
  EXPECT_EQ(s.rowText(24, 31, 42), "NAME :  Olle");
  // The double frame has to go on right behind the title: 13 characters of title and 10 of frame
  // fill columns 32 to 54.
  EXPECT_EQ(s.rowText(1, 32, 54), " CONTEST.LOG \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
  // Taking a log creates its label file at once, though nothing has been printed.
  EXPECT_TRUE(dir.exists("CONTEST.QSL"));
}

TEST_F(RunTest, SevenBoxesInTheirColours) {
  writeLog("CONTEST", numberedQsos(3));
  run();
  struct Box {
    int x1, y1, x2, y2;
    uint8_t colour;
  };
  // Colours are decimal here and hexadecimal in the attributes below: 10 is 0x0A, 13 is 0x0D. The
  // characters checked are the code page 437 double frame: four corners and one cell of the left
  // side.
  const Box boxes[] = {{60, 16, 79, 25, 10}, {1, 1, 79, 11, 11},   {1, 12, 26, 19, 10},
                       {28, 12, 58, 19, 12}, {60, 12, 79, 15, 13}, {1, 20, 26, 25, 14},
                       {28, 20, 58, 25, 15}};
  const platform::Screen& s = fake.screen;
  for (const Box& b : boxes) {
    SCOPED_TRACE(testing::Message() << "box at " << b.x1 << "," << b.y1);
    EXPECT_EQ(s.cell(b.x1, b.y1), (platform::Cell{0xC9, b.colour}));
    EXPECT_EQ(s.cell(b.x2, b.y1), (platform::Cell{0xBB, b.colour}));
    EXPECT_EQ(s.cell(b.x1, b.y2), (platform::Cell{0xC8, b.colour}));
    EXPECT_EQ(s.cell(b.x2, b.y2), (platform::Cell{0xBC, b.colour}));
    EXPECT_EQ(s.cell(b.x1, b.y1 + 1), (platform::Cell{0xBA, b.colour}));
  }
  // Each title in the colour of its box.
  EXPECT_EQ(s.cell(67, 12).attr, 0x0D);
  EXPECT_EQ(s.cell(10, 20).attr, 0x0E);
  EXPECT_EQ(s.cell(34, 20).attr, 0x0F);
  EXPECT_EQ(s.cell(33, 1).attr, 0x0B);
  EXPECT_EQ(s.cell(62, 17).attr, 0x0F);  // the program box text
  EXPECT_EQ(s.cell(66, 13).attr, 0x0F);  // "A.  PRINTER": letter at 65, rest 0Fh
  EXPECT_EQ(s.cell(65, 13).attr, 0x0B);
}

TEST_F(RunTest, ListLineShowsTheFieldsOfTheRecord) {
  writeLog("CONTEST",
           {qsoRecord(
               1, "OH2XYZ",
               {.time = "0912", .band = "40 ", .sent = "59 ", .received = "59 ", .mode = "SSB"})});
  run();
  EXPECT_EQ(listRowText(1).substr(0, 64),
            "      1   21-10-01  0912  OH2XYZ           59   59   40   SSB   ");
  // The log's one record is also the current one, so its row is under the bar, white on green.
  EXPECT_EQ(fake.screen.cell(2, 2).attr, 0x2F);
}

TEST_F(RunTest, DamagedLengthBytesReadAsTheFieldsMaximum) {
  kalmo::QsoRecord q = qsoRecord(1, "OH2XYZ");
  std::string bytes = q.toBytes();
  // The call is stored as a length byte at offset 21 and 14 characters from offset 22. A length of
  // 200 would run far into the fields behind it, so it must be read as 14; the list then shows all
  // 14 letters followed by a blank.
  bytes[21] = static_cast<char>(200);  // the call's length byte
  bytes.replace(22, 14, "ABCDEFGHIJKLMN");
  dir.write("CONTEST.LOG", bytes + "\x01\x02");  // and a torn record at the end
  run();
  EXPECT_EQ(lp.labelLogCount(), 1);
  EXPECT_EQ(listRowText(1).substr(26, 15), "ABCDEFGHIJKLMN ");
}

// A log whose last append a power cut tore (its first 29 bytes zero, the
// rest there) before the logger was started again: the torn record is no
// QSO to print a label for; the whole ones before it are all there.
TEST_F(RunTest, ATornLastRecordIsLeftOut) {
  std::string torn = qsoRecord(3, "OH2XYZ").toBytes();
  // The record keeps its full size, so a count by file length would still give 3. The zeros run
  // over offsets 0 to 28 and so take in the call's length byte at 21.
  torn.replace(0, 29, std::string(29, '\0'));
  dir.write("CONTEST.LOG", logBytes(numberedQsos(2)) + torn);
  run();
  EXPECT_EQ(lp.labelLogCount(), 2);
  EXPECT_EQ(lp.qso(lp.labelLogCount()).call.str(), "SM2AB");
}

TEST_F(RunTest, TwoLabelsOfSizeAGrowTheFileByTwoBlocks) {
  writeLog("CONTEST", numberedQsos(2));
  // The list starts on the last QSO, so Enter and Y print SM2AB first. Up then moves to SM1AB,
  // where the second Enter answers the print question as yes.
  key(key::kEnter);
  type("Y");
  key(key::kUp);
  key(key::kEnter);
  key(key::kEnter);
  run();
  std::vector<std::string> lines = qslFileLines("CONTEST.QSL");
  ASSERT_EQ(lines.size(), 18u);
  // Named for QSO 2, though its label is the first block in the file. Each block has nine lines:
  // the printer codes on a line of their own, six lines of text and two empty ones that keep the
  // spacing.
  const std::vector<std::string> second = {"\x1B@\x0F",
                                           "To radio :      SM2AB",
                                           "Confirming 2-way CW  contact",
                                           "21-10-01 at 1234Z on 20 m  RST 599",
                                           "RIG :  IC-7300",
                                           "ANT :  DIPOLE",
                                           "Vy 73 & GL de Olle - SM5ABC",
                                           "",
                                           ""};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9)[1], "To radio :      SM2AB");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.end())[1], "To radio :      SM1AB");
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), second);
  // A label to the file sounds 400 for a delay of 200 and is then silenced; two labels give two
  // such pairs. The printer test sounds 200 for 100 instead.
  std::vector<testing_support::ToneEvent> beeps = {{400}, {0}, {400}, {0}};
  EXPECT_EQ(fake.speaker.events, beeps);
  EXPECT_EQ(fake.clock.delays(), (std::vector<uint32_t>{200, 200}));
  // Columns 64 to 69 of a list row hold the printed mark, right behind the 64 columns of record
  // fields.
  EXPECT_EQ(listRowText(1).substr(64, 6), "<--QSL");
  EXPECT_EQ(listRowText(2).substr(64, 6), "<--QSL");
}

class DeclinedPrintTest : public RunTest, public ::testing::WithParamInterface<uint16_t> {};

// The cursor keys decline just as N and Esc do. The label file exists by then, so reading it gives
// an empty string.
TEST_P(DeclinedPrintTest, NothingPrintedAndNoMark) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::kEnter);
  key(GetParam());
  run();
  EXPECT_EQ(dir.read("CONTEST.QSL"), "");
  // The printed mark is kept in the record's newMultiplier field as "-", whatever the field's name
  // suggests.
  EXPECT_FALSE(lp.qso(2).newMultiplier == "-");
  EXPECT_EQ(listRowText(2).substr(64, 6), "      ");
  EXPECT_EQ(ui.openWindowCount(), 0u);
  EXPECT_TRUE(fake.speaker.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, DeclinedPrintTest,
                         ::testing::Values(uint16_t{'N'}, key::kEsc, key::kUp, key::kDown));

TEST_F(RunTest, PreviewAndPrintQuestionWindows) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::kEnter);
  // No key answers the question, so both windows are still open when the checks below look at the
  // screen.
  run();  // the keys run out at the print question
  const platform::Screen& s = fake.screen;
  EXPECT_EQ(s.rowText(5, 31, 49), " V I E W   1 X 3.5 ");
  // The preview lies under the question: single frame, title in the frame colour.
  EXPECT_EQ(s.cell(31, 5).attr, 0x0D);
  EXPECT_EQ(s.cell(16, 5).ch, 0xDA);
  EXPECT_EQ(s.cell(36, 22).attr, 0x0C);
  EXPECT_EQ(s.cell(23, 22).attr, 0x0E);
  EXPECT_EQ(s.rowText(7, 17, 40), "   To radio :      SM2AB");
  EXPECT_EQ(s.cell(17, 7).attr, 0x70);
  EXPECT_EQ(s.rowText(22, 36, 44), " PRINT ? ");
  EXPECT_EQ(s.rowText(23, 28, 51), "Print this label ? (Y/N)");
  EXPECT_EQ(s.cell(28, 23).attr, 0x2F);
}

TEST_F(RunTest, F6PreviewClosesOnAKey) {
  writeLog("CONTEST", numberedQsos(2));
  // F6 shows the same preview without the print question, so a single key that means nothing else
  // is enough to close it.
  key(key::f(6));
  type("x");
  run();
  EXPECT_EQ(ui.openWindowCount(), 0u);
  EXPECT_EQ(fake.screen.rowText(7, 17, 40), "                        ");  // back to the list box
}

TEST_F(RunTest, WithMarksForTheRunF1ClearsEveryPrintedMark) {
  // With this setting the marks last only as long as the log stays loaded. Without it the mark of
  // a printed label also goes to CONTEST.QSM, as the printer tests check.
  configure("labels.marks = run\n");
  writeLog("CONTEST", numberedQsos(3));
  key(key::kEnter);
  type("Y");
  // Taking the same log again reads it afresh: the mark on QSO 3 is gone, but the label file is
  // not emptied and still has the nine lines of the label printed before.
  key(key::f(1));
  key(key::kEnter);
  run();
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(listRowText(row).substr(64, 6), "      ");
  EXPECT_EQ(lp.labelLogCount(), 3);
  EXPECT_EQ(qslFileLines("CONTEST.QSL").size(), 9u);
}

// With no records there is no current QSO to preview, print or move from, so these keys must open
// no window and reach for no record.
TEST_F(RunTest, EnterAndF6OnAnEmptyLogDoNothing) {
  writeLog("EMPTY", {});
  key(key::kEnter);
  key(key::f(6));
  key(key::kUp);
  key(key::kEnd);
  run();
  EXPECT_EQ(lp.labelLogCount(), 0);
  EXPECT_EQ(ui.openWindowCount(), 0u);
  EXPECT_EQ(dir.read("EMPTY.QSL"), "");
}

TEST_F(RunTest, F7ListsTheOperatorFilesAgainAndShowsTheChosenOne) {
  writeLog("CONTEST", numberedQsos(2));
  // The files are swapped in a stage because the program must first take OP.USR with the queued
  // Enter. Done earlier, NEW would be chosen at the start and F7 would have nothing to show.
  later([this] {
    std::remove((dir.path() + "/OP.USR").c_str());
    dir.write("NEW.USR", "OH9NEW\r\nFT-991\r\nGP\r\nEero\r\n");
    key(key::f(7));
    key(key::kEnter);
  });
  run();
  EXPECT_EQ(lp.operatorFiles.names, std::vector<std::string>{"NEW"});
  EXPECT_EQ(lp.user.userName, "Eero");
  EXPECT_EQ(fake.screen.rowText(21, 31, 44), "CALL :  OH9NEW");
  EXPECT_EQ(fake.screen.rowText(24, 31, 42), "NAME :  Eero");
  EXPECT_EQ(ui.openWindowCount(), 0u);
}

TEST_F(RunTest, QuitAnsweredNoReturnsToTheList) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::kEsc);
  type("N");
  run();
  EXPECT_EQ(ui.openWindowCount(), 0u);
  // The last QSO was current before the question and still is, so the log was not loaded or
  // positioned anew.
  EXPECT_EQ(lp.currentQso, 2);
  EXPECT_EQ(fake.screen.rowText(12, 8, 19), " LABEL SIZE ");
}

TEST_F(RunTest, QuitQuestion) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::kEsc);
  run();
  EXPECT_EQ(fake.screen.rowText(16, 25, 62), "  Do you really want to quit ?  (Y/N) ");
  EXPECT_EQ(fake.screen.rowText(15, 41, 46), " EXIT ");
  EXPECT_EQ(fake.screen.cursorShape(), (platform::CursorShape{30, 31}));
}

TEST_F(RunTest, QuitAnsweredYesEnds) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::kEsc);
  type("y");
  // The exit code 0 tells a real end from keys that ran out, which gives -1. The lower-case y
  // counts as yes.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake.screen.rowText(1, 1, 27), " RUNO-QSL ver 1.0 by ZEBRO ");
  EXPECT_EQ(fake.screen.rowText(2), std::string(80, ' '));
}

TEST_F(RunTest, NoLogFileEndsTheProgram) {
  // Only OP.USR is in the directory. Finding no log is an ordinary end with exit code 0, not an
  // error.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake.screen.rowText(1, 1, 20), "No log file exists. ");
  EXPECT_EQ(fake.screen.rowText(2, 1, 25), "RUNOQSL ver 1.0 by ZEBRO ");
}

TEST_F(RunTest, EscInTheLogMenuEndsTheProgram) {
  writeLog("CONTEST", numberedQsos(2));
  // Drops the two Enters queued by SetUp, as the second would choose the log. The fixture's hook
  // goes with the old keyboard, so later() has no effect from here on.
  fake.keyboard = testing_support::FakeKeyboard();
  key(key::kEnter);
  key(key::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake.screen.rowText(1, 1, 21), "No log file selected.");
}

// A log another runoqsl holds: a notice naming that one's process, the menu
// again, and nothing written; F1 takes the log shown again.
TEST_F(RunTest, ALogAnotherRunoqslHoldsIsANoticeAndTheMenuAgain) {
  writeLog("CONTEST", numberedQsos(2));
  // A second file object stands in for the other program. Both are in this process, so the lock
  // has to keep out a second holder within one process too, and the PID in the notice is our own.
  platform::PosixFiles otherRun;
  platform::LockOutcome held = otherRun.lock("CONTEST.QLK");
  ASSERT_TRUE(held.lock);
  std::string notice;
  bool menuAgain = false;
  // Runs when the start choices are used up and the notice waits for a key. The captured locals
  // stay alive because run() returns before the test does.
  later([&] {
    notice = fake.screen.rowText(13, 9, 71);
    type(" ");
  });
  later([&] {
    // Both conditions are needed: the menu has to be drawn again and the notice has to be gone
    // from the row it covered.
    menuAgain = fake.screen.rowText(2, 54, 78).find(" LOG FILE ") != std::string::npos &&
                fake.screen.rowText(13, 9, 71).find("ANOTHER RUNOQSL") == std::string::npos;
    key(key::kEsc);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_NE(notice.find("CONTEST IS OPEN IN ANOTHER RUNOQSL (PID " + std::to_string(getpid()) +
                        ")  any key..."),
            std::string::npos)
      << notice;
  EXPECT_TRUE(menuAgain);
  EXPECT_EQ(fake.screen.rowText(1, 1, 21), "No log file selected.");
  // The lock is asked for before the label file is created, so a refused log leaves no file
  // behind.
  EXPECT_FALSE(std::filesystem::exists("CONTEST.QSL"));
}

TEST_F(RunTest, F1TakesTheLogShownAgain) {
  writeLog("CONTEST", numberedQsos(3));
  // The program already holds this log's lock. It has to give it up before taking it again, or it
  // would report itself as the other RUNOQSL.
  key(key::f(1));
  key(key::kEnter);
  run();
  EXPECT_EQ(lp.labelLogCount(), 3);
  EXPECT_EQ(fake.screen.rowText(13, 9, 71).find("ANOTHER RUNOQSL"), std::string::npos);
  platform::PosixFiles otherRun;
  // run() ended because the keys ran out, but lp still exists and so still holds the lock.
  EXPECT_FALSE(otherRun.lock("CONTEST.QLK").lock) << "the log shown is not locked";
}

// In keys, \r stands for Enter and \x1b for Esc; other characters are typed as they are. The
// expected screen texts are padded to the full width read, so remains of a longer earlier text
// would show up.
struct SizeCase {
  std::string keys;
  const char* selected;
  const char* font;
  const char* codes;
};

class SizeMenuTest : public RunTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeMenuTest, ShowsTheChoiceAndSetsTheCodes) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::f(2));
  for (char c : GetParam().keys)
    c == '\r' ? key(key::kEnter) : c == '\x1b' ? key(key::kEsc) : type(std::string(1, c));
  run();
  EXPECT_EQ(fake.screen.rowText(23, 3, 24), GetParam().selected);
  EXPECT_EQ(fake.screen.rowText(24, 2, 19), GetParam().font);
  // ESC @ resets the printer; after it 0x0F turns condensed print on and 0x12 turns it off.
  EXPECT_EQ(lp.settings.printerInitCodes, GetParam().codes);
  EXPECT_EQ(ui.openWindowCount(), 0u);
}

// A letter only moves the bar: C followed by Esc keeps size A. F leads on to the rows menu and
// then the font menu, so "F\rP\rB\r" picks 20 rows in condensed. Esc in both of those still
// selects F, with 8 rows and the standard font. The font line stays blank for the sizes with fixed
// dimensions.
INSTANTIATE_TEST_SUITE_P(
    Choices, SizeMenuTest,
    ::testing::Values(
        SizeCase{"B\r", "LABEL : 1.5\" x 3.5\"   ", "                  ", "\x1B@\x0F"},
        SizeCase{"D\r", "LABEL : 1.5 \" x 4 \"   ", "                  ", "\x1B@\x12"},
        SizeCase{"C\x1b", "LABEL : 1 \" x 3.5 \"   ", "                  ", "\x1B@\x0F"},
        SizeCase{"F\rP\rB\r", "LABEL : 20 ROW`s      ", " FONT  : CONDENSED", "\x1B@\x0F"},
        SizeCase{"F\r\x1b\x1b", "LABEL : 8 ROW`s       ", " FONT  : STANDARD ", "\x1B@\x12"}));

TEST_F(RunTest, CondensedFontStaysForLaterSizes) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::f(2));
  type("F");
  key(key::kEnter);
  key(key::kEnter);
  type("B");
  key(key::kEnter);
  // The second visit waits until the first has used all its keys. Size E is chosen with condensed
  // in force, and its codes must still end in 0x0F.
  later([this] {
    key(key::f(2));
    type("E");
    key(key::kEnter);
  });
  run();
  EXPECT_EQ(lp.settings.labelSize, runoqsl::kSizeE);
  EXPECT_EQ(lp.settings.printerInitCodes, "\x1B@\x0F");
}

TEST_F(RunTest, RowsMenuWindow) {
  writeLog("CONTEST", numberedQsos(2));
  key(key::f(2));
  type("F");
  key(key::kEnter);
  run();
  EXPECT_EQ(fake.screen.rowText(3, 6, 12), " ROW`s ");
  // Each letter stands for one row more, from A for 5 to P for 20, so the sixteen choices fill
  // screen rows 4 to 19.
  EXPECT_EQ(fake.screen.rowText(4, 7, 11), "A.  5");
  EXPECT_EQ(fake.screen.cell(7, 4).attr, 0x0B);
  EXPECT_EQ(fake.screen.rowText(19, 7, 12), "P.  20");
}

}  // namespace
}  // namespace runoqsl_test
