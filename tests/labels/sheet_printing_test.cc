// Sheets of labels, the batch and the marks file on the fake platform: what
// is drawn on which page and place, which jobs reach the sheet's queue, what
// LOGNAME.PDF, LOGNAME.QSM and the label file hold.
#include <gtest/gtest.h>

#include "labels/label_batch.h"
#include "labels/label_fixture.h"
#include "labels/label_layouts.h"
#include "labels/label_marks.h"
#include "labels/sheet_output.h"
#include "platform/files.h"
#include "ui/ui.h"

namespace runoqsl_test {
namespace {

namespace key = ui::key;
using testing_support::DrawnText;
using testing_support::RecordingSheetDrawing;

// The operator that expectPage() builds its cards and lines for. It has to agree with what
// writeOperatorFile() gives the program, or the compared texts differ.
const runoqsl::OperatorData kUser{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};

// Keys are queued before run() and taken by the program in order; the checks in later() stand
// between them, so each sees the screen as the keys before it left it. In the tests that end with
// quit() run() gives 0, in those whose keys just run out -1.
class SheetTest : public LabelPrinterTest {
 protected:
  void SetUp() override {
    writeOperatorFile();
    typeStartChoices();
  }
  // F3, C, and the places to skip (empty: the configured number).
  void chooseSheet(std::string_view skip = "") {
    // The skip question is answered here too, so this is for a sheet with no labels on it yet.
    // With labels in hand the question is not asked, and the last keys would go elsewhere.
    key(key::f(3));
    type("C");
    key(key::kEnter);
    type(skip);
    key(key::kEnter);
  }
  // F8, a choice of the BATCH window.
  void batch(char choice) {
    // A prints the labels not marked yet, B asks for a range of QSO numbers, C draws a preview.
    // The questions that follow are left to the test.
    key(key::f(8));
    type(std::string(1, choice));
    key(key::kEnter);
  }
  void quit() {
    key(key::kEsc);
    type("Y");
  }
  // The page holds exactly these QSOs' labels (cards, or lines of size A)
  // on these places, in order: what they draw on a page of their own.
  void expectPage(const std::vector<DrawnText>& page,
                  const std::vector<std::pair<int, int>>& qsoAndPlace) {
    const runoqsl::SheetSetup& setup = *lp.options.sheet;
    // QSO numbers count from 1, the vector from 0. The 7000 cover the largest log of these tests;
    // a QSO that a test has changed cannot be checked with this helper, which builds the unchanged
    // one.
    std::vector<kalmo::QsoRecord> qsos = numberedQsos(7000);
    runoqsl::SheetPage want;
    for (auto [n, place] : qsoAndPlace) {
      runoqsl::SheetLabel label{place, std::nullopt, {}, {n}};
      if (setup.cards)
        label.card = runoqsl::cardOf({{&qsos[n - 1]}}, kUser);
      else
        label.lines = runoqsl::labelLines({}, qsos[n - 1], kUser);
      want.push_back(label);
    }
    // The expected page goes through the same drawSheetPages() as the program's, so this checks
    // which QSO stands on which place and not the drawing itself. The page size 0 x 0 does not
    // matter, as just the texts are compared.
    RecordingSheetDrawing expected;
    std::unique_ptr<platform::LabelSheetSurface> surface = expected.startPdf(0, 0);
    runoqsl::drawSheetPages(*surface, setup.layout, {want}, expected);
    const std::vector<DrawnText>& texts = expected.documents[0]->pages[0];
    ASSERT_EQ(page.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(page[i].text, texts[i].text);
      EXPECT_EQ(page[i].face, texts[i].face) << texts[i].text;
      EXPECT_DOUBLE_EQ(page[i].x, texts[i].x) << texts[i].text;
      EXPECT_DOUBLE_EQ(page[i].baseline, texts[i].baseline) << texts[i].text;
      EXPECT_DOUBLE_EQ(page[i].size, texts[i].size) << texts[i].text;
    }
  }
  std::vector<std::string> marksFileLines() {
    return platform::files::splitLines(dir.read("CONTEST.QSM"));
  }
};

TEST_F(SheetTest, TheSheetAddsADeviceLineAndTheBatchKeyToTheMainScreen) {
  configure("labels.sheet = a4-2x7\n");
  writeLog("CONTEST", numberedQsos(3));
  run();
  const platform::Screen& s = fake.screen;
  // rowText() takes the row first and cell() the column first, so this line and the next both look
  // at row 15, column 65.
  EXPECT_EQ(s.rowText(15, 65, 75), "C.  SHEET  ");
  EXPECT_EQ(s.cell(65, 15).attr, 0x0B);
  EXPECT_EQ(s.rowText(16, 60, 61), "\xC8\xCD") << "the device box reaches row 16";
  EXPECT_EQ(s.rowText(17, 60, 61), "\xC9\xCD") << "the program box starts on row 17";
  EXPECT_EQ(s.rowText(18, 62, 75), "  TARVOver 1.0");
  EXPECT_EQ(s.rowText(24, 62, 76), "   L A B E L S ");
  EXPECT_EQ(s.rowText(14, 45, 54), "F8 - BATCH");
}

TEST_F(SheetTest, TheSkipQuestionSaysTheRangeWhenItRefusesAnAnswer) {
  configure("labels.sheet = a4-3x7\nlabels.sheet.skip = 4\n");
  writeLog("CONTEST", numberedQsos(2));
  auto refusal = [&] {
    std::string row = fake.screen.rowText(17, 13, 67);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  };
  // 21 is one too many: skipping all 21 places would leave none for a label, so 20 is the highest
  // answer. The next answers are typed inside later(), after the refusal has been read off the
  // screen.
  chooseSheet("21");
  later([&] {
    EXPECT_EQ(refusal(), "\"21\" is no number 0-20; Enter alone: 4");
    type("x\r");
  });
  later([&] {
    EXPECT_EQ(refusal(), "\"x\" is no number 0-20; Enter alone: 4");
    type("7\r");
  });
  later([&] { EXPECT_EQ(fake.screen.rowText(21, 3, 25), "NEXT  : PLACE 8 OF 21  "); });
  EXPECT_EQ(run(), -1);
}

TEST_F(SheetTest, LabelsCollectFromTheSkippedPlacesAndTheSheetPrintsAtTheQuit) {
  configure("labels.sheet = a4-3x7\nlabels.sheet.skip = 4\n");
  writeLog("CONTEST", numberedQsos(5));
  // The answer 2 replaces the configured 4. Places count from 0 inside and from 1 on the screen:
  // QSOs 5 and 4 go to places 2 and 3, and the screen then names place 5 as the next.
  chooseSheet("2");
  key(key::kEnter);
  type("Y");
  key(key::kUp);
  key(key::kEnter);
  type("Y");
  later([&] {
    EXPECT_EQ(fake.screen.rowText(21, 3, 25), "NEXT  : PLACE 5 OF 21  ");
    EXPECT_EQ(fake.screen.rowText(22, 3, 22), "TARGET: SHEET A4-3X7");
    EXPECT_TRUE(drawing.documents.empty()) << "nothing printed before the sheet is done";
    EXPECT_NE(listRowText(4).find("<--QSL"), std::string::npos);
    quit();
  });
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(drawing.documents.size(), 1u);
  const testing_support::RecordedDocument& doc = *drawing.documents[0];
  EXPECT_FALSE(doc.png);
  EXPECT_EQ(doc.pageWidth, 210);
  EXPECT_EQ(doc.pageHeight, 297);
  ASSERT_EQ(doc.pages.size(), 1u);
  expectPage(doc.pages[0], {{5, 2}, {4, 3}});
  EXPECT_EQ(dir.read("CONTEST-001.PDF"), RecordingSheetDrawing::bytesOf(false, 1));
  EXPECT_EQ(fake.speaker.events, (std::vector<testing_support::ToneEvent>{{400}, {0}, {400}, {0}}))
      << "a beep for each label put on the sheet";
  EXPECT_EQ(marksFileLines(), (std::vector<std::string>{"4 SM4AB", "5 SM5AB"}))
      << "the marks are kept by default";
}

TEST_F(SheetTest, TheBatchSendsEachFullSheetToTheQueueAsOnePdfJobAndMarksItsLabels) {
  configure("labels.sheet = a4-3x7\nprinter.sheet = cups:Q\nlabels.marks = file\n");
  writeLog("CONTEST", numberedQsos(50));
  chooseSheet();
  batch('A');
  type("Y");
  later([&] {
    EXPECT_NE(listRowText(9).find("<--QSL"), std::string::npos);
    EXPECT_EQ(fake.screen.rowText(21, 3, 23), "NEXT  : PLACE 1 OF 21");
  });
  EXPECT_EQ(run(), -1);
  ASSERT_TRUE(sheetQueue);
  EXPECT_EQ(sheetQueue->jobs, std::vector<std::string>(3, RecordingSheetDrawing::bytesOf(false, 1)))
      << "21 + 21 + 8 labels, the last sheet printed at the end of the batch";
  ASSERT_EQ(drawing.documents.size(), 3u);
  std::vector<std::pair<int, int>> third;
  // The third sheet starts again at place 0: 2 * 21 = 42 labels went before, so QSO 43 is on place
  // 0 and QSO 50 on place 7.
  for (int n = 43; n <= 50; ++n) third.push_back({n, n - 43});
  expectPage(drawing.documents[2]->pages[0], third);
  EXPECT_FALSE(dir.exists("CONTEST-001.PDF"));
  std::vector<std::string> marks = marksFileLines();
  ASSERT_EQ(marks.size(), 50u);
  EXPECT_EQ(marks[0], "1 SM1AB");
  EXPECT_EQ(marks[49], "50 SM50AB");
  // A beep is two events, tone on and tone off: three sheets and the end make 8.
  EXPECT_EQ(fake.speaker.events.size(), 3 * 2u + 2u) << "a test beep per sheet, one at the end";
}

TEST_F(SheetTest, EscHalfWayKeepsTheMarksOfThePrintedLabelsOnlyAndTheNextRunSkipsThem) {
  configure("labels.sheet = a4-3x8\nprinter.sheet = cups:Q,file\nlabels.marks = file\n");
  writeLog("CONTEST", numberedQsos(7000));
  sheetQueue->onJob = [&] {
    // The job is not in the list yet when onJob is called, so a size of 145 means that job 146 is
    // going out. That sheet is still finished and marked; the batch stops after it.
    if (sheetQueue->jobs.size() == 145) key(key::kEsc);  // as sheet 146 of 292 goes out
  };
  chooseSheet();
  batch('A');
  type("Y");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(sheetQueue->jobs.size(), 146u);
  std::vector<std::string> marks = marksFileLines();
  ASSERT_EQ(marks.size(), 146 * 24u) << "the labels of the sheets printed";
  EXPECT_EQ(marks.back(), "3504 SM3504AB");
  ASSERT_EQ(drawing.documents.size(), 147u) << "a document for each job, one for the file";
  EXPECT_EQ(drawing.documents.back()->pages.size(), 146u) << "the PDF file written at the end";
  EXPECT_EQ(dir.read("CONTEST-001.PDF"), RecordingSheetDrawing::bytesOf(false, 146));

  // The next run reads the marks and prints the other 3496; the first has
  // ended, and its lock on the log with it.
  lp.logLock.reset();
  runoqsl::LabelPrinter next{fake.platform, ui, printers};
  next.options = lp.options;
  next.sheetDrawing = &drawing;
  // The hook would press Esc again at the 146th job of this run, and the old jobs and documents
  // would spoil the counts below.
  sheetQueue->onJob = nullptr;
  sheetQueue->jobs.clear();
  drawing.documents.clear();
  typeStartChoices();
  chooseSheet();
  batch('A');
  later([&] {
    EXPECT_NE(fake.screen.rowText(15, 19, 61).find("Print 3496 labels ? (Y/N)"), std::string::npos)
        << fake.screen.rowText(15, 19, 61);
    type("Y");
  });
  // The second printer is started directly, without run(). NoMoreKeys is how the fake platform
  // ends a program that asks for a key after the last one.
  try {
    runoqsl::runLabelPrinter(next);
  } catch (const testing_support::NoMoreKeys&) {
  }
  EXPECT_EQ(sheetQueue->jobs.size(), 146u) << "145 full sheets and 16 labels";
  ASSERT_FALSE(drawing.documents.empty());
  EXPECT_EQ(drawing.documents[0]->pages[0][1].text, "SM3505AB") << "the call of the first card";
  EXPECT_EQ(drawing.documents.back()->pages.size(), 146u);
  EXPECT_EQ(marksFileLines().size(), 7000u);
  EXPECT_EQ(dir.read("CONTEST-001.PDF"), RecordingSheetDrawing::bytesOf(false, 146))
      << "the first run's sheets are kept";
  EXPECT_EQ(dir.read("CONTEST-002.PDF"), RecordingSheetDrawing::bytesOf(false, 146));
}

// A file that appears under the name on the screen (another runoqsl on the
// same log printed into it) before this run prints its first sheet: this run
// takes the next free name, and no file is written over.
TEST_F(SheetTest, AFileTakenMeanwhileIsNotWrittenOver) {
  configure("labels.sheet = a4-3x7\n");
  writeLog("CONTEST", numberedQsos(3));
  dir.write("CONTEST-001.PDF", "the other run's sheets");
  dir.write("CONTEST-003.PDF", "an older run's sheets");
  chooseSheet();
  later([&] {
    EXPECT_EQ(fake.screen.rowText(25, 5, 21), " CONTEST-002.PDF ");
    // An empty file counts as taken as well. 001 and 003 were there before and 002 appears after
    // its name was shown, so the first free name at print time is 004. The keys are queued in here
    // so that the label is printed after the file exists.
    dir.write("CONTEST-002.PDF", "");  // taken by the other runoqsl
    key(key::kEnter);
    type("Y");
    quit();
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(dir.read("CONTEST-001.PDF"), "the other run's sheets");
  EXPECT_EQ(dir.read("CONTEST-002.PDF"), "");
  EXPECT_EQ(dir.read("CONTEST-003.PDF"), "an older run's sheets");
  EXPECT_EQ(dir.read("CONTEST-004.PDF"), RecordingSheetDrawing::bytesOf(false, 1));
}

// With two QSOs a label, the batch puts the QSOs with one station on one
// card, at the place of the first, and marks them all once the sheet is out.
TEST_F(SheetTest, TheBatchPutsTheQsosWithOneStationOnOneCard) {
  configure("labels.sheet = a4-3x7\nlabels.sheet.qsos-per-label = 2\n");
  std::vector<kalmo::QsoRecord> qsos = numberedQsos(5);
  // Three QSOs with one station, and room for two on a card: 1 and 3 share the card at the place
  // of QSO 1, and 4 gets a card of its own. That makes 4 labels for 5 QSOs, and the question
  // counts labels.
  qsos[2].call = "SM1AB", qsos[3].call = "SM1AB";  // QSOs 1, 3, 4 with one station
  writeLog("CONTEST", qsos);
  chooseSheet();
  batch('A');
  later([&] {
    EXPECT_NE(fake.screen.rowText(15, 19, 61).find("Print 4 labels ? (Y/N)"), std::string::npos)
        << fake.screen.rowText(15, 19, 61);
    type("Y");
  });
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(lp.sheet.filed.size(), 1u);
  const runoqsl::SheetPage& page = lp.sheet.filed[0];
  std::vector<std::vector<int>> onCards;
  for (const runoqsl::SheetLabel& label : page) onCards.push_back(label.qsos);
  EXPECT_EQ(onCards, (std::vector<std::vector<int>>{{1, 3}, {2}, {4}, {5}}));
  ASSERT_TRUE(page[0].card);
  EXPECT_EQ(page[0].card->rows.size(), 2u);
  EXPECT_EQ(marksFileLines(),
            (std::vector<std::string>{"1 SM1AB", "2 SM2AB", "3 SM1AB", "4 SM1AB", "5 SM5AB"}));
}

TEST_F(SheetTest, WithoutASheetAndWithMarksForTheRunF8DoesNothing) {
  configure("labels.marks = run\n");
  writeLog("CONTEST", numberedQsos(3));
  // batch() is false with this configuration, so the key opens no window and the main screen does
  // not show F8 either.
  key(key::f(8));
  later([&] {
    EXPECT_EQ(ui.openWindowCount(), 0u);
    EXPECT_EQ(fake.screen.rowText(14, 45, 54), "          ");
    EXPECT_EQ(fake.screen.rowText(15, 60, 61), "\xC8\xCD") << "the device box ends on row 15";
  });
  EXPECT_EQ(run(), -1);
}

TEST_F(SheetTest, AnotherOutputAndF7PrintTheSheetInHand) {
  configure("labels.sheet = a4-3x7\nprinter.sheet = cups:Q\n");
  writeLog("CONTEST", numberedQsos(4));
  writeOperatorFile("OTHER");
  chooseSheet();
  key(key::kEnter);
  type("Y");
  key(key::f(3));  // to the label file: the sheet with QSO 4 goes out
  type("B");
  key(key::kEnter);
  later([&] {
    EXPECT_EQ(sheetQueue->jobs.size(), 1u);
    // The sheet with QSO 4 is out, so the skip question comes again; the answer 1 puts QSO 3 on
    // place 1 of a new sheet.
    chooseSheet("1");
    key(key::kUp);
    key(key::kEnter);
    type("Y");
    key(key::f(7));  // another operator: the sheet with QSO 3 goes out first
  });
  later([&] {
    EXPECT_EQ(sheetQueue->jobs.size(), 2u);
    key(key::kEnter);
  });
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(drawing.documents.size(), 2u);
  expectPage(drawing.documents[0]->pages[0], {{4, 0}});
  expectPage(drawing.documents[1]->pages[0], {{3, 1}});
}

// With a status that is not ready the program shows three boxes before it gives up. With the ready
// status the job is sent, and a refusal that is not empty comes back as one box.
struct QueueRefusal {
  std::string name;
  uint8_t status;
  std::string refusal;  // the reason the queue gives for refusing a job
  std::string problem;  // as the error box says it
  int boxes;
};

class SheetQueueRefusalTest : public SheetTest, public testing::WithParamInterface<QueueRefusal> {};

// A queue that stays not ready (three error boxes naming it) or refuses the
// job (one box naming it and the reason) leaves the sheet in hand, its
// labels unmarked in the file, and the program going; the next try prints it.
TEST_P(SheetQueueRefusalTest, ASheetTheQueueDoesNotTakeIsKeptForTheNextTry) {
  const QueueRefusal& c = GetParam();
  configure("labels.sheet = a4-3x7\nprinter.sheet = cups:Q\n");
  sheetQueue->problemText = "NO QUEUE Q";
  sheetQueue->statusByte = c.status;
  sheetQueue->refusal = c.refusal;
  writeLog("CONTEST", numberedQsos(2));
  chooseSheet();
  key(key::kEnter);
  type("Y");
  key(key::f(3));  // to the label file: the sheet in hand goes to the queue
  type("B");
  key(key::kEnter);
  // The lambda runs after the loop has ended, so it must not read box. c refers to the test
  // parameter, which lives as long as the test.
  for (int box = 0; box < c.boxes; ++box) {
    later([&] {
      expectErrorBox(c.problem);
      key(key::kEsc);
    });
  }
  later([&] {
    EXPECT_TRUE(sheetQueue->jobs.empty());
    EXPECT_FALSE(dir.exists("CONTEST.QSM")) << "the label is on no printed sheet";
    EXPECT_EQ(lp.sheet.current.size(), 1u) << "the sheet is kept";
    sheetQueue->statusByte = platform::printer_status::kReady;
    sheetQueue->refusal.clear();
    key(key::f(3));  // the sheet again: no question, the sheet in hand goes on
    type("C");
    key(key::kEnter);
    key(key::kUp);
    key(key::kEnter);
    type("Y");
    quit();
  });
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(sheetQueue->jobs.size(), 1u);
  // back() is the document of the accepted job, as the failed tries may have drawn theirs too. QSO
  // 2 kept place 0 from the failed try, and QSO 1 joined it on place 1.
  expectPage(drawing.documents.back()->pages[0], {{2, 0}, {1, 1}});
  EXPECT_EQ(marksFileLines(), (std::vector<std::string>{"1 SM1AB", "2 SM2AB"}));
}

// The name field becomes the end of the test's name, so it has to be unique and made up of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SheetQueueRefusalTest,
    testing::Values(QueueRefusal{"NotReady", platform::printer_status::kAbsent, "", "NO QUEUE Q",
                                 3},
                    QueueRefusal{"JobRefused", platform::printer_status::kReady, "Forbidden",
                                 "JOB TO fake FAILED: Forbidden", 1}),
    [](const testing::TestParamInfo<QueueRefusal>& info) { return info.param.name; });

// The batch stops at a full sheet its queue does not take: the labels on it
// stay in hand, the others unmarked; the quit tries the sheet once more.
TEST_F(SheetTest, TheBatchStopsAtASheetTheQueueDoesNotTake) {
  configure("labels.sheet = a4-3x7\nprinter.sheet = cups:Q\n");
  writeLog("CONTEST", numberedQsos(30));
  sheetQueue->statusByte = platform::printer_status::kAbsent;
  chooseSheet();
  batch('A');
  type("Y");
  for (int i = 0; i < 3; ++i) later([&] { key(key::kEsc); });  // as each box is up
  later([&] {
    // The full sheet stays in hand with its 21 labels. In memory newMultiplier is "-" as soon as a
    // label is on a sheet; the marks file waits until the sheet is printed.
    EXPECT_EQ(lp.sheet.current.size(), 21u);
    EXPECT_EQ(listRowText(9).find("<--QSL"), std::string::npos) << "QSO 30 not printed";
    EXPECT_EQ(lp.qso(22).newMultiplier, "") << "the batch stopped before QSO 22";
    EXPECT_EQ(lp.qso(21).newMultiplier, "-") << "on the sheet in hand";
    quit();
  });
  // Three more boxes for the try at the quit. The program still ends with 0, and as no marks file
  // was written, the next run finds these labels unmarked.
  for (int i = 0; i < 3; ++i) later([&] { key(key::kEsc); });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(sheetQueue->jobs.empty());
  EXPECT_FALSE(dir.exists("CONTEST.QSM"));
  EXPECT_EQ(fake.screen.rowText(1, 1, 20), " RUNO-QSL ver 1.0 by") << "an ordinary end";
}

TEST_F(SheetTest, ARangeOfNumbersGoesToTheLabelFileMarkedOrNotAndEachLabelIsMarkedAtOnce) {
  configure("labels.marks = file\n");
  std::vector<kalmo::QsoRecord> qsos = numberedQsos(6);
  qsos[2].wipe();  // QSO 3
  writeLog("CONTEST", qsos);
  // QSO 2 is marked before the batch starts. A range prints a marked QSO again, which choice A
  // would leave out, and its mark does not appear twice in the file.
  dir.write("CONTEST.QSM", "2 SM2AB\r\n");
  batch('B');
  type("2\r5\r");
  type("Y");
  EXPECT_EQ(run(), -1);
  std::vector<std::string> lines = qslFileLines("CONTEST.QSL");
  ASSERT_EQ(lines.size(), 3 * 9u) << "QSOs 2, 4 and 5: the wiped QSO 3 is left out";
  EXPECT_EQ(lines[1], "To radio :      SM2AB");
  EXPECT_EQ(lines[10], "To radio :      SM4AB");
  EXPECT_EQ(lines[19], "To radio :      SM5AB");
  EXPECT_EQ(marksFileLines(), (std::vector<std::string>{"2 SM2AB", "4 SM4AB", "5 SM5AB"}));
  EXPECT_EQ(fake.speaker.events, (std::vector<testing_support::ToneEvent>{{400}, {0}}))
      << "one beep for the batch";
}

TEST_F(SheetTest, ABatchWithNothingToPrintSaysSo) {
  configure("labels.marks = file\n");
  writeLog("CONTEST", numberedQsos(2));
  dir.write("CONTEST.QSM", "1 SM1AB\r\n2 SM2AB\r\n");
  batch('A');
  later([&] {
    EXPECT_NE(fake.screen.rowText(13, 1, 80).find(" No label to print - "), std::string::npos);
    key(key::kEsc);
    batch('B');
    type("9\r9\r");
  });
  later([&] {
    EXPECT_NE(fake.screen.rowText(13, 1, 80).find(" No label to print - "), std::string::npos);
  });
  EXPECT_EQ(run(), -1);
  EXPECT_FALSE(dir.exists("CONTEST.QSL") && !dir.read("CONTEST.QSL").empty());
}

TEST_F(SheetTest, F1AsksWhetherTheMarksFileIsClearedToo) {
  configure("labels.marks = file\n");
  writeLog("CONTEST", numberedQsos(3));
  key(key::kEnter);
  type("Y");
  // F1 is pressed three times. N leaves the file, from which the mark comes back when the log is
  // opened again; Y empties the file without deleting it; the third time there is nothing to clear
  // and no question.
  key(key::f(1));
  later([&] {
    EXPECT_NE(fake.screen.rowText(16, 1, 80).find("Clear the marks in CONTEST.QSM too ?  (Y/N)"),
              std::string::npos)
        << fake.screen.rowText(16, 1, 80);
    type("N");
    key(key::kEnter);
  });
  later([&] {
    EXPECT_NE(listRowText(3).find("<--QSL"), std::string::npos) << "kept in the file";
    key(key::f(1));
    type("Y");
    key(key::kEnter);
  });
  later([&] {
    EXPECT_EQ(listRowText(3).find("<--QSL"), std::string::npos);
    EXPECT_EQ(dir.read("CONTEST.QSM"), "");
    key(key::f(1));  // no marks: no question, straight to the log menu
    key(key::kEnter);
  });
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(fake.screen.rowText(16, 1, 80).find("Clear"), std::string::npos);
}

TEST_F(SheetTest, ThePreviewDrawsTheNextSheetAsAnImage) {
  configure("labels.sheet = letter-3x10\nlabels.marks = file\n");
  writeLog("CONTEST", numberedQsos(40));
  dir.write("CONTEST.QSM", "1 SM1AB\r\n");
  chooseSheet("3");
  key(key::kEnter);  // QSO 40 on place 3
  type("Y");
  batch('C');
  later([&] {
    EXPECT_NE(fake.screen.rowText(13, 1, 80).find("The next sheet is drawn in CONTEST.PNG."),
              std::string::npos);
  });
  EXPECT_EQ(run(), -1);
  ASSERT_EQ(drawing.documents.size(), 1u);
  const testing_support::RecordedDocument& doc = *drawing.documents[0];
  EXPECT_TRUE(doc.png);
  EXPECT_EQ(doc.pageWidth, 215.9);
  std::vector<std::pair<int, int>> places = {{40, 3}};
  // Place 3 holds QSO 40 from the sheet in hand. QSO 1 is marked, so the free places 4 to 29 get
  // QSOs 2 to 27, place n + 2 for QSO n.
  for (int n = 2; n <= 27; ++n) places.push_back({n, n + 2});
  expectPage(doc.pages[0], places);
  ASSERT_EQ(doc.outlines.size(), 30u) << "every place of the sheet outlined";
  EXPECT_DOUBLE_EQ(doc.outlines[29].x, 4.7625 + 2 * 69.85);
  EXPECT_DOUBLE_EQ(doc.outlines[29].y, 12.7 + 9 * 25.4);
  EXPECT_DOUBLE_EQ(doc.outlines[29].width, 66.675);
  EXPECT_EQ(dir.read("CONTEST.PNG"), RecordingSheetDrawing::bytesOf(true, 1));
}

TEST_F(SheetTest, SheetPreviewOfTheCommandLine) {
  configure("labels.sheet = a4-2x7\nlabels.sheet.skip = 10\nlabels.marks = file\n");
  writeLog("CONTEST", numberedQsos(9));
  dir.write("CONTEST.QSM", "2 SM2AB\r\n");
  // 10 of the 14 places are skipped, which leaves 4; QSO 2 is marked, so QSOs 1, 3, 4 and 5 fill
  // them. The log name is accepted in lower case, and no keys are needed, as the function works on
  // files and options directly.
  EXPECT_EQ(runoqsl::previewSheetOfLog(lp.files, lp.options, drawing, "contest.log"),
            "CONTEST.PNG: the next sheet (a4-2x7) of CONTEST.LOG, 4 cards, OP.USR");
  ASSERT_EQ(drawing.documents.size(), 1u);
  expectPage(drawing.documents[0]->pages[0], {{1, 10}, {3, 11}, {4, 12}, {5, 13}});
  EXPECT_THROW(runoqsl::previewSheetOfLog(lp.files, lp.options, drawing, "NOSUCH"),
               std::invalid_argument);
  EXPECT_THROW(runoqsl::previewSheetOfLog(lp.files, lp.options, drawing, "../CONTEST"),
               std::invalid_argument);
}

// ---- The marks file ------------------------------------------------------

TEST(MarksFile, LinesThatFitNoQsoAreKeptAsTheyWere) {
  std::vector<kalmo::QsoRecord> log = numberedQsos(4);
  // A line counts when it has the number and call of a QSO just as the program writes them. QSO 2
  // has another call, 9 is past the log and 03 is not how 3 is written, so these lines stay
  // foreign and QSO 2 unmarked. The last line is read without a line end, and the empty line is
  // dropped.
  runoqsl::MarksFile marks = runoqsl::parseMarksFile(
      "3 SM3AB\r\n1 SM1AB\r\n2 OH2BH\r\n9 SM9AB\r\n03 SM3AB\r\nrubbish\r\n\r\n4 SM4AB", log);
  EXPECT_EQ(marks.marked, (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(marks.foreignLines,
            (std::vector<std::string>{"2 OH2BH", "9 SM9AB", "03 SM3AB", "rubbish"}));
  // The marks come first, sorted by QSO, then the foreign lines in their old order, each ended
  // with CR LF.
  EXPECT_EQ(runoqsl::marksFileText(marks, log),
            "1 SM1AB\r\n3 SM3AB\r\n4 SM4AB\r\n2 OH2BH\r\n9 SM9AB\r\n03 SM3AB\r\nrubbish\r\n");
}

TEST_F(SheetTest, AMarksFileWithForeignLinesIsNamedAndKept) {
  configure("labels.marks = file\n");
  writeLog("CONTEST", numberedQsos(3));
  dir.write("CONTEST.QSM", "7 SM7AB\r\n");
  later([&] {
    EXPECT_NE(fake.screen.rowText(13, 1, 80).find("1 lines of CONTEST.QSM fit no QSO here; kept:"),
              std::string::npos)
        << fake.screen.rowText(13, 1, 80);
    EXPECT_EQ(fake.screen.rowText(14, 10, 16), "7 SM7AB") << "named";
    key(key::kEnter);
  });
  later([&] {
    key(key::kEnter);
    type("Y");
  });
  EXPECT_EQ(run(), -1);
  // Printing QSO 3 rewrites the whole file: the new mark comes first and the foreign line is
  // carried along.
  EXPECT_EQ(dir.read("CONTEST.QSM"), "3 SM3AB\r\n7 SM7AB\r\n");
}

TEST_F(SheetTest, ManyForeignMarkLinesAreNamedAsFarAsTheNoticeTakesThem) {
  writeLog("CONTEST", numberedQsos(3));
  std::string marks;
  // Numbers from 100 on lie past the three QSOs of the log, so all 60 lines are foreign. With five
  // to a row, rows 14 to 18 name 25 of them, and 35 remain for the count.
  for (int place = 100; place < 160; ++place) marks += std::to_string(place) + " OH1AA\r\n";
  dir.write("CONTEST.QSM", marks);
  later([&] {
    const std::pair<int, std::string_view> rows[] = {
        {13, "60 lines of CONTEST.QSM fit no QSO here; kept:"},
        {14, "100 OH1AA, 101 OH1AA, 102 OH1AA, 103 OH1AA, 104 OH1AA"},
        {18, "120 OH1AA, 121 OH1AA, 122 OH1AA, 123 OH1AA, 124 OH1AA"},
        {19, "and 35 more"},
        {20, "any key..."},
    };
    for (auto [row, text] : rows) {
      std::string shown = fake.screen.rowText(row, 10, 71);
      EXPECT_EQ(shown.substr(0, shown.find_last_not_of(' ') + 1), text) << "row " << row;
    }
    key(key::kEnter);
  });
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(dir.read("CONTEST.QSM"), marks) << "kept as they were";
}

}  // namespace
}  // namespace runoqsl_test
