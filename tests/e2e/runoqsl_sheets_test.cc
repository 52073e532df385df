// runoqsl's label sheets end to end: the real binary on a pseudo-terminal
// prints sheets into LOGNAME.PDF, which poppler's pdftotext reads back word
// by word with its boxes; the batch over the largest log, the marks file of
// a second run, and a run killed in the middle of a batch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/contest_files.h"
#include "e2e/harness.h"
#include "labels/label_layouts.h"
#include "labels/sheet_card.h"
#include "labels/sheet_config.h"
#include "labels/sheet_layout.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/linux/cairo_label_sheet.h"
#include "platform_linux/cups_scheduler.h"
#include "record/frequency_entry.h"
#include "record/qso_record.h"
#include "support/command.h"
#include "support/fake_platform.h"
#include "support/qso_builder.h"

namespace {

using e2e::PtyProcess;
using testing_support::TempDir;
using namespace std::chrono_literals;

// PDF lengths are in points, 72 to the inch of 25.4 mm, so a word at 144 points lies 50.8 mm from
// the edge.
constexpr double kMmPerPoint = 25.4 / 72;
// Allowed separately on a word's left, top and bottom edges; the right edge is only held inside
// the label.
constexpr double kTolerance = 0.3;  // mm
constexpr std::string_view kF3 = "\x1bOR", kF8 = "\x1b[19~";
// The same four values, in the same order, as the lines of OP.USR in writeLogAndOperator.
// expectSheets computes its labels from this copy, so the two must change together.
const runoqsl::OperatorData kUser{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};

// Serves both to write the log and to compute the expected labels, so it must depend on n alone.
// The number in the call makes each label recognisable: 6 gives SM6AB on 1G3 SSB, 7 gives SM7AB on
// 20 CW. Band and mode are padded to three characters.
kalmo::QsoRecord numberedQso(int n) {
  return testing_support::qsoRecord(
      n, "SM" + std::to_string(n) + "AB",
      {.band = n % 3 == 0 ? "1G3" : "20 ", .mode = n % 2 == 0 ? "SSB" : "CW ", .points = 0});
}

// Records follow one another from QSO 1 with nothing between them, so a QSO's number is its
// position in the log.
void writeLogAndOperator(const TempDir& dir, int qsos) {
  std::string bytes;
  for (int n = 1; n <= qsos; ++n) bytes += numberedQso(n).toBytes();
  dir.write("SAC.LOG", bytes);
  dir.write("OP.USR", "SM5ABC\r\nIC-7300\r\nDIPOLE\r\nOlle\r\n");
}

// Each setting becomes two arguments, the option and its name=value text.
std::vector<std::string> setArgs(const std::vector<std::string>& settings) {
  std::vector<std::string> args;
  for (const std::string& s : settings) args.insert(args.end(), {"--set", s});
  return args;
}

// Started, the operator file and the log chosen, the sheet output chosen
// with the configured skip.
std::unique_ptr<PtyProcess> startOnTheSheet(const TempDir& dir,
                                            const std::vector<std::string>& settings,
                                            std::map<std::string, std::string> extraEnv = {}) {
  std::map<std::string, std::string> env = e2e::testEnvironment(dir.path());
  // insert keeps keys that are already there: extraEnv can add variables but not replace those of
  // the test environment.
  env.insert(extraEnv.begin(), extraEnv.end());
  auto p =
      std::make_unique<PtyProcess>(e2e::binaryPath("runoqsl"), setArgs(settings), dir.path(), env);
  // EXPECT and not ASSERT, as a function that returns a value cannot use gtest's fatal checks.
  // After a failed step the remaining keys are still sent, so the first failure reported is the
  // one to read.
  EXPECT_TRUE(p->waitForText(" OPERATOR FILE ")) << p->terminal().dump();
  p->sendKeys("\r");
  EXPECT_TRUE(p->waitForText(" LOG FILE ")) << p->terminal().dump();
  p->sendKeys("\r");
  EXPECT_TRUE(p->waitForText("TARGET: SAC.QSL")) << p->terminal().dump();
  p->sendKeys(kF3);
  p->settle(100ms);
  p->sendKeys("C\r");
  EXPECT_TRUE(p->waitForText("Places to leave empty on this sheet")) << p->terminal().dump();
  // Enter takes the number of skipped places offered, which is how labels.sheet.skip gets from the
  // settings into the run.
  p->sendKeys("\r");
  EXPECT_TRUE(p->waitForText("TARGET: SHEET")) << p->terminal().dump();
  return p;
}

// F8, the batch of every label not yet printed (or of a range), confirmed,
// and waited for.
void printBatch(PtyProcess& p, size_t count, std::string_view range = "",
                std::chrono::milliseconds patience = 60s) {
  // The range carries both numbers, each with its Enter, as in "1\r3000\r". The count must match
  // the program's question exactly, which also proves which QSOs it regards as not yet printed.
  p.sendKeys(kF8);
  ASSERT_TRUE(p.waitForText(" BATCH ")) << p.terminal().dump();
  if (range.empty()) {
    p.sendKeys("A\r");
  } else {
    p.sendKeys("B\r");
    p.settle(100ms);
    p.sendKeys(range);
  }
  std::string question = "Print " + std::to_string(count) + " labels ? (Y/N)";
  ASSERT_TRUE(p.waitForText(question)) << p.terminal().dump();
  p.sendKeys("y");
  // The batch is over when its framed title leaves the screen; large batches can pass a longer
  // patience.
  ASSERT_TRUE(e2e::waitUntil(
      p, [&] { return !p.terminal().contains("\xCD BATCH \xCD"); }, patience))
      << p.terminal().dump();
}

void quit(PtyProcess& p) {
  p.settle(100ms);
  p.sendKeys("\x1b");
  ASSERT_TRUE(p.waitForText("Do you really want to quit ?")) << p.terminal().dump();
  p.sendKeys("y");
  EXPECT_EQ(p.waitExit(30s), 0) << p.terminal().dump();
}

// What a shell command printed on its standard output and error.
std::string commandOutput(const std::string& command) {
  testing_support::CommandResult r = testing_support::runCommand(command);
  // The error text comes after the output, so a tool that fails leaves its reason in the string
  // that the assertions print.
  return r.out + r.err;
}

int pdfPages(const std::string& path) {
  std::smatch m;
  std::string info = commandOutput("pdfinfo " + testing_support::shellQuoted(path));
  // Without a page count, for instance when the PDF is missing, -1 makes any comparison with an
  // expected number fail.
  if (!std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::stoi(m[1]);
}

// One word and its box on the page, y growing downwards. expectSheets sets matched when a label
// claims the word, so that no word counts twice and leftovers can be found.
struct Word {
  double xMin, yMin, xMax, yMax;  // mm
  std::string text;
  bool matched = false;
};
using PageWords = std::vector<Word>;

std::string unescaped(std::string s) {
  // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and decoding it first would
  // turn that into "<".
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
  return s;
}

// The words of every page as pdftotext -bbox-layout gives them.
std::vector<PageWords> wordsOfPdf(const std::string& path) {
  // The final dash sends the result to standard output instead of a file.
  std::string html =
      commandOutput("pdftotext -bbox-layout " + testing_support::shellQuoted(path) + " -");
  std::vector<PageWords> pages;
  // The text can stop at the next "<" because the tool writes a literal one as an entity, decoded
  // afterwards.
  std::regex word(
      "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" "
      "yMax=\"([-\\d.]+)\">([^<]*)</word>");
  size_t at = 0;
  for (;;) {
    size_t start = html.find("<page ", at);
    if (start == std::string::npos) break;
    size_t end = html.find("</page>", start);
    std::string body = html.substr(start, end - start);
    PageWords words;
    for (std::sregex_iterator it(body.begin(), body.end(), word), last; it != last; ++it)
      words.push_back({std::stod((*it)[1]) * kMmPerPoint, std::stod((*it)[2]) * kMmPerPoint,
                       std::stod((*it)[3]) * kMmPerPoint, std::stod((*it)[4]) * kMmPerPoint,
                       unescaped((*it)[5])});
    // A page without words is kept as an empty entry, so the index stays the page number less one.
    pages.push_back(words);
    at = end;
  }
  return pages;
}

// Every label's words where the layout puts them, on its page and place,
// inside its label; and no word on the pages beyond them.
void expectSheets(const std::string& pdf, const runoqsl::SheetLayout& layout, int skip, int qsos) {
  platform::CairoLabelSheetDrawing cairo;
  platform::SheetFontMetrics font = cairo.fontMetrics(platform::SheetFace::kMonospace);
  int places = layout.places();
  std::vector<PageWords> pages = wordsOfPdf(pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), (skip + qsos + places - 1) / places);
  for (int n = 1; n <= qsos; ++n) {
    int slot = skip + n - 1;
    PageWords& words = pages[slot / places];
    runoqsl::SheetRect place = runoqsl::labelPlace(layout, slot % places);
    runoqsl::PlacedLabel label =
        runoqsl::placeLabel(place, runoqsl::labelLines({}, numberedQso(n), kUser), font);
    for (const runoqsl::PlacedLine& line : label.lines) {
      for (size_t b = 0; b < line.text.size();) {
        size_t e = line.text.find(' ', b);
        if (e == std::string::npos) e = line.text.size();
        if (e == b) {
          ++b;
          continue;
        }
        std::string token = line.text.substr(b, e - b);
        double x = line.x + static_cast<double>(b) * font.advance * label.fontSize;
        auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) {
          return !w.matched && w.text == token && std::abs(w.xMin - x) < kTolerance &&
                 std::abs(w.yMin - (line.baseline - font.ascent * label.fontSize)) < kTolerance &&
                 std::abs(w.yMax - (line.baseline + font.descent * label.fontSize)) < kTolerance;
        });
        ASSERT_NE(found, words.end())
            << "QSO " << n << ": \"" << token << "\" of \"" << line.text << "\" at x " << x
            << " baseline " << line.baseline << " on page " << slot / places + 1;
        found->matched = true;
        EXPECT_GE(found->xMin, place.x);
        EXPECT_LE(found->xMax, place.x + place.width) << token;
        EXPECT_GE(found->yMin, place.y);
        EXPECT_LE(found->yMax, place.y + place.height) << token;
        b = e;
      }
    }
  }
  for (size_t p = 0; p < pages.size(); ++p)
    for (const Word& w : pages[p])
      EXPECT_TRUE(w.matched) << "\"" << w.text << "\" on page " << p + 1 << " at " << w.xMin << ", "
                             << w.yMin << " belongs to no label";
}

// The name becomes part of the test's name, where gtest takes only letters, digits and
// underscores; the settings are name=value texts.
struct SheetCase {
  std::string name;
  std::vector<std::string> settings;
};

class SheetPdfTest : public testing::TestWithParam<SheetCase> {
 protected:
  // The case's sheet as the program reads it from the settings.
  static runoqsl::SheetLayout layoutOfCase() {
    platform::Config config;
    for (const std::string& s : GetParam().settings) {
      size_t eq = s.find('=');
      config.set(s.substr(0, eq), s.substr(eq + 1));
    }
    return runoqsl::labelOptionsFrom(config).sheet->layout;
  }
};

TEST_P(SheetPdfTest, InLinesEveryLabelWhereTheLayoutPutsItAndTheSkippedPlacesEmpty) {
  const SheetCase& c = GetParam();
  const runoqsl::SheetLayout layout = layoutOfCase();
  int qsos = layout.places() + 5;  // with two places skipped: two pages, the second part full

  TempDir dir;
  writeLogAndOperator(dir, qsos);
  std::vector<std::string> settings = c.settings;
  settings.insert(settings.end(),
                  {"printer.sheet=file", "labels.sheet.skip=2", "labels.sheet.layout=lines"});
  std::unique_ptr<PtyProcess> p = startOnTheSheet(dir, settings);
  printBatch(*p, qsos);
  quit(*p);
  std::string pdf = dir.path() + "/SAC-001.PDF";
  ASSERT_EQ(pdfPages(pdf), 2);
  expectSheets(pdf, layout, 2, qsos);
}

// The four named sheets, and one described by its measures alone: labels 101.6 mm wide at a pitch
// of 104.8 mm, leaving 3.2 mm between the columns.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetPdfTest,
    testing::Values(SheetCase{"A4_3x7", {"labels.sheet=a4-3x7"}},
                    SheetCase{"A4_3x8", {"labels.sheet=a4-3x8"}},
                    SheetCase{"A4_2x7", {"labels.sheet=a4-2x7"}},
                    SheetCase{"Letter_3x10", {"labels.sheet=letter-3x10"}},
                    SheetCase{"Custom_Letter_2x5",
                              {"labels.sheet=custom", "labels.sheet.page=letter",
                               "labels.sheet.columns=2", "labels.sheet.rows=5",
                               "labels.sheet.label-width=101.6", "labels.sheet.label-height=50.8",
                               "labels.sheet.pitch-x=104.8", "labels.sheet.top=12.7"}}),
    [](const testing::TestParamInfo<SheetCase>& info) { return info.param.name; });

// Runs a batch of every QSO onto sheets in the file and gives the words of
// the run's PDF.
std::vector<PageWords> cardSheets(const std::vector<std::string>& settings, int qsos) {
  TempDir dir;
  writeLogAndOperator(dir, qsos);
  std::vector<std::string> all = settings;
  all.insert(all.end(), {"printer.sheet=file", "labels.sheet.skip=2"});
  std::unique_ptr<PtyProcess> p = startOnTheSheet(dir, all);
  printBatch(*p, qsos);
  quit(*p);
  std::string fonts =
      commandOutput("pdffonts " + testing_support::shellQuoted(dir.path() + "/SAC-001.PDF"));
  for (std::string font : {"DejaVuSans ", "DejaVuSans-Bold ", "DejaVuSansMono "})
    EXPECT_TRUE(std::regex_search(fonts, std::regex("[A-Z]{6}\\+" + font))) << fonts;
  return wordsOfPdf(dir.path() + "/SAC-001.PDF");
}

// The cards read back: every word inside a label at least the margin from
// its edges, each label's call and QSO where the batch put them, the call
// in the bold face twice the size of the rest, one size on each sheet.
TEST_P(SheetPdfTest, CardsInsideTheirLabelsWithTheCallLargeAndOneSizeASheet) {
  const SheetCase& c = GetParam();
  const runoqsl::SheetLayout layout = layoutOfCase();
  int places = layout.places(), qsos = places + 5;
  std::vector<PageWords> pages = cardSheets(c.settings, qsos);
  ASSERT_EQ(pages.size(), 2u);
  const double margin = runoqsl::kCardMargin - kTolerance;
  for (size_t page = 0; page < pages.size(); ++page) {
    double callHeight = 0;
    for (Word& w : pages[page]) {
      int inside = -1;
      for (int place = 0; place < places; ++place) {
        runoqsl::SheetRect r = runoqsl::labelPlace(layout, place);
        if (w.xMin >= r.x + margin && w.xMax <= r.x + r.width - margin && w.yMin >= r.y + margin &&
            w.yMax <= r.y + r.height - margin)
          inside = place;
      }
      EXPECT_GE(inside, 0) << "\"" << w.text << "\" at " << w.xMin << ", " << w.yMin << " on page "
                           << page + 1 << " is not inside a label with the margin";
      if (w.text.starts_with("SM") && w.text.ends_with("AB")) {
        if (callHeight == 0) callHeight = w.yMax - w.yMin;
        EXPECT_NEAR(w.yMax - w.yMin, callHeight, 0.01) << w.text << ": one size a sheet";
        int n = std::stoi(w.text.substr(2));
        int slot = 2 + n - 1;
        EXPECT_EQ(slot / places, static_cast<int>(page)) << w.text;
        EXPECT_EQ(inside, slot % places) << w.text;
        w.matched = true;
      }
    }
    ASSERT_GT(callHeight, 0);
    int calls = 0;
    for (const Word& w : pages[page]) {
      calls += w.matched;
      if (w.text == "To") {
        EXPECT_NEAR(callHeight / (w.yMax - w.yMin), runoqsl::kCallScale, 0.05) << "page " << page;
      }
    }
    EXPECT_EQ(calls, page == 0 ? places - 2 : 7);
  }
}

// The frequencies kalmo kept in LOGNAME.FRQ stand on the cards in MHz; an
// entry that is not its record's, or none, leaves the band.
TEST(RunoqslSheetFrequencies, AKnownFrequencyInMegahertzElseTheBand) {
  TempDir dir;
  writeLogAndOperator(dir, 3);
  dir.write("SAC.FRQ", kalmo::frequencyEntry(14'025'300, numberedQso(1)) +
                           kalmo::frequencyEntry(7'012'000, numberedQso(7)));  // not QSO 2's
  std::unique_ptr<PtyProcess> p = startOnTheSheet(dir, {"labels.sheet=a4-2x7"});
  printBatch(*p, 3);
  quit(*p);
  std::string text = commandOutput(
      "pdftotext -layout " + testing_support::shellQuoted(dir.path() + "/SAC-001.PDF") + " -");
  EXPECT_TRUE(std::regex_search(text, std::regex("1234 +14\\.025 +CW +599"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("1234 +20m +SSB +599"))) << "QSO 2: " << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("1234 +23cm +CW +599"))) << "QSO 3: " << text;
  EXPECT_EQ(text.find("7.012"), std::string::npos) << text;
}

// The printer's offsets move every word of the sheet by as many mm.
TEST(RunoqslSheetOffsets, TheOffsetsMoveEveryWordBySoManyMillimetres) {
  std::vector<PageWords> plain = cardSheets({"labels.sheet=a4-3x7"}, 26);
  std::vector<PageWords> moved = cardSheets(
      {"labels.sheet=a4-3x7", "labels.sheet.offset-x=1.5", "labels.sheet.offset-y=-2.25"}, 26);
  ASSERT_EQ(plain.size(), moved.size());
  for (size_t page = 0; page < plain.size(); ++page) {
    ASSERT_EQ(plain[page].size(), moved[page].size());
    for (const Word& w : plain[page]) {
      auto found = std::find_if(moved[page].begin(), moved[page].end(), [&](const Word& m) {
        return !m.matched && m.text == w.text && std::abs(m.xMin - w.xMin - 1.5) < 0.02 &&
               std::abs(m.yMin - w.yMin + 2.25) < 0.02 && std::abs(m.xMax - w.xMax - 1.5) < 0.02;
      });
      ASSERT_NE(found, moved[page].end()) << "\"" << w.text << "\" at " << w.xMin << ", " << w.yMin
                                          << " not moved by 1.5, -2.25 on page " << page + 1;
      found->matched = true;
    }
  }
}

// The PDF documents one after the other in the bytes.
std::vector<std::string> pdfDocuments(const std::string& bytes) {
  // Each document runs from its "%PDF-" mark to the next one or to the end; bytes before the first
  // mark are dropped, and without a mark the result is empty.
  std::vector<std::string> docs;
  for (size_t at = bytes.find("%PDF-"); at != std::string::npos;) {
    size_t next = bytes.find("%PDF-", at + 1);
    docs.push_back(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return docs;
}

TEST(RunoqslSheetQueue, EachSheetArrivesAsOnePdfJobThroughTheQueuesDriver) {
  std::string why = platform_linux_test::PrivateCupsScheduler::unavailableReason();
  if (!why.empty()) GTEST_SKIP() << why;
  platform_linux_test::PrivateCupsScheduler scheduler;
  scheduler.addQueue("SHEETS", "pdf-sheets.ppd");
  TempDir dir;
  writeLogAndOperator(dir, 50);
  std::unique_ptr<PtyProcess> p = startOnTheSheet(
      dir, {"labels.sheet=a4-3x7", "printer.sheet=cups:SHEETS", "labels.marks=file"},
      {{"CUPS_SERVER", scheduler.server()}});
  printBatch(*p, 50);
  quit(*p);
  EXPECT_FALSE(dir.exists("SAC-001.PDF")) << "the sheets went to the queue only";
  EXPECT_EQ(platform::files::splitLines(dir.read("SAC.QSM")).size(), 50u);

  // 21 + 21 + 8 labels: three jobs, each one PDF of one page.
  std::string output = scheduler.waitForOutput(0);
  for (auto deadline = std::chrono::steady_clock::now() + 30s;
       pdfDocuments(output).size() < 3 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
    output = scheduler.waitForOutput(0);
  }
  std::vector<std::string> jobs = pdfDocuments(output);
  ASSERT_EQ(jobs.size(), 3u) << scheduler.log();
  std::vector<std::string> firstCalls = {"SM1AB", "SM22AB", "SM43AB"};
  for (size_t i = 0; i < jobs.size(); ++i) {
    dir.write("JOB.PDF", jobs[i]);
    EXPECT_EQ(pdfPages(dir.path() + "/JOB.PDF"), 1) << "job " << i + 1;
    std::string text =
        commandOutput("pdftotext " + testing_support::shellQuoted(dir.path() + "/JOB.PDF") + " -");
    EXPECT_NE(text.find(firstCalls[i]), std::string::npos) << text;
  }
  std::string log = commandOutput("cat " + testing_support::shellQuoted(scheduler.log()));
  EXPECT_NE(log.find("application/pdf"), std::string::npos) << "PDF documents, not raw";
}

// One line for each marked QSO: its number, a space and its call.
std::vector<std::string> marksLines(const TempDir& dir) {
  return platform::files::splitLines(dir.read("SAC.QSM"));
}

// A run killed in the middle of a batch to a queue and a file: every sheet
// that reached the printer is marked (but the one the kill may have caught
// between the job and its marks), so that the next batch does not print it
// again; the file, written at the batch's end, is left out.
TEST(RunoqslSheetQueue, AKilledBatchLeavesTheSheetsThePrinterHasMarked) {
  std::string why = platform_linux_test::PrivateCupsScheduler::unavailableReason();
  if (!why.empty()) GTEST_SKIP() << why;
  platform_linux_test::PrivateCupsScheduler scheduler;
  scheduler.addQueue("SHEETS", "pdf-sheets.ppd");
  TempDir dir;
  writeLogAndOperator(dir, 7000);
  std::unique_ptr<PtyProcess> p =
      startOnTheSheet(dir, {"labels.sheet=a4-3x7", "printer.sheet=cups:SHEETS, file"},
                      {{"CUPS_SERVER", scheduler.server()}});
  p->sendKeys(kF8);
  ASSERT_TRUE(p->waitForText(" BATCH ")) << p->terminal().dump();
  p->sendKeys("A\r");
  ASSERT_TRUE(p->waitForText("Print 7000 labels ? (Y/N)")) << p->terminal().dump();
  p->sendKeys("y");
  std::vector<std::string> jobs;
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       jobs.size() < 2 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(50ms);
    jobs = pdfDocuments(scheduler.waitForOutput(0));
  }
  ASSERT_GE(jobs.size(), 2u) << scheduler.log();
  p->signal(SIGKILL);
  EXPECT_EQ(p->waitExit(), 128 + SIGKILL);

  jobs = pdfDocuments(scheduler.waitForOutput(0));
  std::vector<std::string> marks =
      dir.exists("SAC.QSM") ? marksLines(dir) : std::vector<std::string>{};
  ASSERT_GE(marks.size(), 21 * (jobs.size() - 1)) << jobs.size() << " sheets printed";
  ASSERT_LT(marks.size(), 7000u) << "the batch was still running";
  EXPECT_EQ(marks.size() % 21, 0u) << "whole sheets";
  for (size_t i = 0; i < marks.size(); ++i)
    ASSERT_EQ(marks[i], std::to_string(i + 1) + " SM" + std::to_string(i + 1) + "AB");
}

TEST(RunoqslSheetPreview, TheCommandLineDrawsTheNextSheetAndNamesWhatItDrew) {
  TempDir dir;
  writeLogAndOperator(dir, 30);
  dir.write("SAC.QSM", "1 SM1AB\r\n");
  std::string runoqsl = testing_support::shellQuoted(e2e::binaryPath("runoqsl"));
  testing_support::CommandResult r = testing_support::runCommand(
      "cd " + testing_support::shellQuoted(dir.path()) + " && HOME=. " + runoqsl +
      " --set labels.sheet=a4-2x7 --set labels.marks=file --sheet-preview sac");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "SAC.PNG: the next sheet (a4-2x7) of SAC.LOG, 14 cards, OP.USR\n");
  std::string png = dir.read("SAC.PNG");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");

  r = testing_support::runCommand("cd " + testing_support::shellQuoted(dir.path()) + " && HOME=. " +
                                  runoqsl + " --sheet-preview NOSUCH");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("there is no log NOSUCH.LOG here"), std::string::npos) << r.err;

  r = testing_support::runCommand("cd " + testing_support::shellQuoted(dir.path()) + " && HOME=. " +
                                  runoqsl + " --set labels.sheet.skip=30 --sheet-preview SAC");
  EXPECT_EQ(r.status, 2) << "a setting that cannot be used, before anything is drawn";
  EXPECT_NE(r.err.find("labels.sheet.skip"), std::string::npos) << r.err;

  r = testing_support::runCommand("cd " + testing_support::shellQuoted(dir.path()) + " && HOME=. " +
                                  runoqsl +
                                  " --set 'labels.sheet.font=No Such Family' --sheet-preview SAC");
  EXPECT_EQ(r.status, 2) << "a font the system does not have";
  EXPECT_NE(r.err.find("labels.sheet.font: there is no font \"No Such Family\" here"),
            std::string::npos)
      << r.err;
}

// A sheet file that cannot be written (here a file size limit, which the
// program inherits) is an error box naming the file and why; nothing is
// left half written, and the program goes on to its ordinary end, trying
// the file once more at the quit. A label only for the file stays unmarked;
// one a queue printed is marked, and the box says it is not in the file.
TEST(RunoqslSheetFile, ASheetFileThatCannotBeWrittenIsAMessageAndSaysWhatIsMarked) {
  struct Case {
    std::string printerSheet;
    std::string box;
    std::vector<std::string> marks;
  };
  const Case cases[] = {
      {"file", "SAC-001.PDF: FILE TOO LARGE; LABELS NOT MARKED - Press  ESC.", {}},
      {"cups:SHEETS, file",
       "SAC-001.PDF: FILE TOO LARGE; PRINTED, NOT IN THE FILE - Press  ESC.",
       {"5 SM5AB"}},  // the list opens on the last QSO
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerSheet);
    std::optional<platform_linux_test::PrivateCupsScheduler> scheduler;
    std::map<std::string, std::string> env;
    if (c.printerSheet.starts_with("cups:")) {
      std::string why = platform_linux_test::PrivateCupsScheduler::unavailableReason();
      if (!why.empty()) GTEST_SKIP() << why;
      scheduler.emplace();
      scheduler->addQueue("SHEETS", "pdf-sheets.ppd");
      env["CUPS_SERVER"] = scheduler->server();
    }
    TempDir dir;
    writeLogAndOperator(dir, 5);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 2000;  // a sheet's PDF, with its font, is larger
    setrlimit(RLIMIT_FSIZE, &limited);
    std::unique_ptr<PtyProcess> p =
        startOnTheSheet(dir, {"labels.sheet=a4-3x7", "printer.sheet=" + c.printerSheet}, env);
    setrlimit(RLIMIT_FSIZE, &old);
    p->sendKeys("\r");
    ASSERT_TRUE(p->waitForText("Print this label ? (Y/N)")) << p->terminal().dump();
    p->sendKeys("y");
    p->settle(100ms);
    p->sendKeys(kF3);  // the label file: the sheet is printed into SAC-001.PDF
    p->settle(100ms);
    p->sendKeys("B\r");
    ASSERT_TRUE(p->waitForText(c.box)) << p->terminal().dump();
    p->sendKeys("\x1b");
    ASSERT_TRUE(p->waitForText("TARGET: SAC.QSL")) << p->terminal().dump();
    p->settle(100ms);
    p->sendKeys("\x1b");
    ASSERT_TRUE(p->waitForText("Do you really want to quit ?")) << p->terminal().dump();
    p->sendKeys("y");
    ASSERT_TRUE(p->waitForText(c.box)) << "tried again at the quit";
    p->sendKeys("\x1b");
    EXPECT_EQ(p->waitExit(30s), 0) << p->terminal().dump();
    EXPECT_EQ(dir.exists("SAC.QSM") ? marksLines(dir) : std::vector<std::string>{}, c.marks);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_TRUE(entry.is_directory() || (entry.path().extension() != ".PDF" &&
                                           entry.path().filename().string()[0] != '.'))
          << entry.path() << " left behind";
  }
}

// The calibration page into CALIBRATION.PDF, its scale where the offsets
// put it; to a queue that takes no job, a message naming it and why.
TEST(RunoqslCalibration, ThePageGoesWherePrinterSheetSaysAndAQueueThatTakesNoJobSaysWhy) {
  TempDir dir;
  std::string runoqsl = "cd " + testing_support::shellQuoted(dir.path()) + " && HOME=. " +
                        testing_support::shellQuoted(e2e::binaryPath("runoqsl"));
  testing_support::CommandResult r = testing_support::runCommand(
      runoqsl +
      " --set labels.sheet=letter-3x10 --set labels.sheet.offset-x=2 --sheet-calibration");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "The calibration page of letter-3x10: CALIBRATION.PDF\n");
  std::string pdf = dir.path() + "/CALIBRATION.PDF";
  EXPECT_EQ(pdfPages(pdf), 1);
  std::vector<PageWords> pages = wordsOfPdf(pdf);
  ASSERT_EQ(pages.size(), 1u);
  auto hundred = std::find_if(pages[0].begin(), pages[0].end(), [](const Word& w) {
    return w.text == "100" && w.yMin < 15;  // on the top edge
  });
  ASSERT_NE(hundred, pages[0].end());
  EXPECT_NEAR(hundred->xMin, 100 + 0.5 + 2, kTolerance) << "the 100 mm mark, moved by 2 mm";

  std::string why = platform_linux_test::PrivateCupsScheduler::unavailableReason();
  if (!why.empty()) GTEST_SKIP() << why;
  platform_linux_test::PrivateCupsScheduler scheduler;
  scheduler.addQueue("SHEETS", "pdf-sheets.ppd");
  scheduler.disableQueue("SHEETS");
  r = testing_support::runCommand("CUPS_SERVER=" + scheduler.server() + " " + runoqsl +
                                  " --set printer.sheet=cups:SHEETS --sheet-calibration");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("QUEUE SHEETS IS DISABLED"), std::string::npos) << r.err;
}

// How many times each call of the numbered QSOs stands in the PDF files.
std::map<std::string, int> callsInPdfs(const std::vector<std::string>& paths) {
  std::map<std::string, int> calls;
  std::regex call("\\bSM\\d+AB\\b");  // not the sender SM5ABC
  for (const std::string& path : paths) {
    std::string text = commandOutput("pdftotext " + testing_support::shellQuoted(path) + " -");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
      ++calls[it->str()];
  }
  return calls;
}

// Each run prints into a file of its own, named on the screen: the second
// run's batch leaves the first run's sheets as they were, and the two files
// hold every marked label once.
TEST(RunoqslBatch, SevenThousandLabelsThenASecondRunSkipsTheMarkedOnes) {
  TempDir dir;
  writeLogAndOperator(dir, 7000);
  const std::vector<std::string> settings = {"labels.sheet=a4-3x7", "printer.sheet=file"};
  {
    std::unique_ptr<PtyProcess> p = startOnTheSheet(dir, settings);
    EXPECT_NE(p->screenRow(25).find(" SAC-001.PDF "), std::string::npos) << p->terminal().dump();
    printBatch(*p, 3000, "1\r3000\r");
    quit(*p);
  }
  EXPECT_EQ(pdfPages(dir.path() + "/SAC-001.PDF"), 143);  // 3000 labels, 21 a sheet
  std::vector<std::string> marks = marksLines(dir);
  ASSERT_EQ(marks.size(), 3000u);
  EXPECT_EQ(marks.back(), "3000 SM3000AB");

  std::unique_ptr<PtyProcess> p = startOnTheSheet(dir, settings);
  EXPECT_EQ(p->screenRow(3).find("<--QSL"), std::string::npos) << "6992 and on: not marked";
  EXPECT_NE(p->screenRow(25).find(" SAC-002.PDF "), std::string::npos) << p->terminal().dump();
  printBatch(*p, 4000);
  quit(*p);
  std::string pdf = dir.path() + "/SAC-002.PDF";
  EXPECT_EQ(pdfPages(dir.path() + "/SAC-001.PDF"), 143);
  EXPECT_EQ(pdfPages(pdf), 191);  // 4000 labels
  std::string firstPage =
      commandOutput("pdftotext -f 1 -l 1 " + testing_support::shellQuoted(pdf) + " -");
  EXPECT_NE(firstPage.find("SM3001AB"), std::string::npos) << firstPage;
  EXPECT_EQ(firstPage.find("SM3000AB"), std::string::npos);
  EXPECT_EQ(marksLines(dir).size(), 7000u);
  std::map<std::string, int> calls = callsInPdfs({dir.path() + "/SAC-001.PDF", pdf});
  EXPECT_EQ(calls.size(), 7000u);
  for (const auto& [call, times] : calls) EXPECT_EQ(times, 1) << call;
}

// Two runs on one log at once: the second is refused for as long as the
// first shows the log, then takes it from the menu; each prints a batch
// into the label file, and no label is printed twice.
TEST(RunoqslBatch, TwoRunsOnOneLogNeverPrintALabelTwice) {
  TempDir dir;
  writeLogAndOperator(dir, 10);
  std::vector<std::unique_ptr<PtyProcess>> runs;
  for (int i = 0; i < 2; ++i) {
    runs.push_back(std::make_unique<PtyProcess>(e2e::binaryPath("runoqsl"),
                                                setArgs({"labels.marks=file"}), dir.path(),
                                                e2e::testEnvironment(dir.path())));
    PtyProcess& p = *runs.back();
    ASSERT_TRUE(p.waitForText(" OPERATOR FILE ")) << p.terminal().dump();
    p.sendKeys("\r");
    ASSERT_TRUE(p.waitForText(" LOG FILE ")) << p.terminal().dump();
    p.sendKeys("\r");
  }
  PtyProcess& first = *runs[0];
  PtyProcess& second = *runs[1];
  ASSERT_TRUE(first.waitForText("TARGET: SAC.QSL")) << first.terminal().dump();
  const std::string refused =
      "SAC IS OPEN IN ANOTHER RUNOQSL (PID " + std::to_string(first.pid()) + ")";
  ASSERT_TRUE(second.waitForText(refused)) << second.terminal().dump();
  second.sendKeys(" ");
  printBatch(first, 3, "1\r3\r");
  second.sendKeys("\r");  // the log again, still shown by the first
  ASSERT_TRUE(second.waitForText(refused)) << second.terminal().dump();
  second.sendKeys(" ");
  quit(first);
  ASSERT_TRUE(e2e::waitUntil(second, [&] { return !second.terminal().contains(refused); }))
      << second.terminal().dump();
  second.sendKeys("\r");
  ASSERT_TRUE(second.waitForText("TARGET: SAC.QSL")) << second.terminal().dump();
  printBatch(second, 7);  // the first's labels not again: 2, 4 .. 8, 9, 10
  quit(second);
  EXPECT_EQ(marksLines(dir).size(), 10u);
  std::string labels = dir.read("SAC.QSL");
  for (int n = 1; n <= 10; ++n) {
    std::string to = "To radio :      SM" + std::to_string(n) + "AB";
    size_t at = labels.find(to);
    EXPECT_NE(at, std::string::npos) << to;
    EXPECT_EQ(labels.find(to, at + 1), std::string::npos) << to << " printed twice";
  }
}

// A run killed while its batch writes labels to the label file one by one:
// the marks file is a whole file of the first labels, never more of them
// than the label file holds, at most one fewer.
TEST(RunoqslBatch, AKilledBatchLeavesTheMarksFileWholeWithTheLabelsPrintedSoFar) {
  // Two delays, so that the kill strikes at an early and at a later point of the batch.
  for (auto wait : {300ms, 1200ms}) {
    TempDir dir;
    writeLogAndOperator(dir, 7000);
    dir.write("SAC.QSM", "1 SM1AB\r\n");
    // Started without a sheet setting, and not through startOnTheSheet: the labels go to SAC.QSL
    // as text, the target on the screen after the log is chosen.
    PtyProcess p(e2e::binaryPath("runoqsl"), setArgs({"labels.marks=file"}), dir.path(),
                 e2e::testEnvironment(dir.path()));
    ASSERT_TRUE(p.waitForText(" OPERATOR FILE "));
    p.sendKeys("\r");
    ASSERT_TRUE(p.waitForText(" LOG FILE "));
    p.sendKeys("\r");
    ASSERT_TRUE(p.waitForText("TARGET: SAC.QSL"));
    p.sendKeys(kF8);
    ASSERT_TRUE(p.waitForText(" BATCH "));
    p.sendKeys("A\r");
    ASSERT_TRUE(p.waitForText("Print 6999 labels ? (Y/N)")) << p.terminal().dump();
    p.sendKeys("y");
    ASSERT_TRUE(p.waitForText("Printing ")) << p.terminal().dump();
    p.settle(wait);
    // SIGKILL cannot be caught, so the program gets no chance to finish or tidy its files.
    p.signal(SIGKILL);
    EXPECT_EQ(p.waitExit(), 128 + SIGKILL);

    std::string text = dir.read("SAC.QSM");
    ASSERT_TRUE(text.ends_with("\r\n")) << "a torn marks file";
    std::vector<std::string> marks = platform::files::splitLines(text);
    // One mark was there before the start, so two means that at least one label was printed and
    // marked by this run.
    ASSERT_GE(marks.size(), 2u) << "labels were printed before the kill";
    ASSERT_LT(marks.size(), 7000u) << "the batch was still running";
    // Numbers without a gap from 1 show that the file holds the first labels in order, the earlier
    // mark included.
    for (size_t i = 0; i < marks.size(); ++i)
      ASSERT_EQ(marks[i], std::to_string(i + 1) + " SM" + std::to_string(i + 1) + "AB");
    std::string labels = dir.read("SAC.QSL");
    size_t printed = 0;
    // Each label carries this heading once, so counting it counts the labels that reached the
    // file.
    for (size_t at = 0; (at = labels.find("To radio :", at)) != std::string::npos; ++at) ++printed;
    EXPECT_GE(printed + 1, marks.size()) << "QSO 1 was marked before, not printed";
    // Together the two bounds allow two states: after 500 printed labels the file holds 501 marks,
    // or 500 when the kill fell between writing a label and marking it. A mark ahead of its label
    // would break the first bound.
    EXPECT_LE(printed + 1, marks.size() + 1) << "at most the label being printed is unmarked";
  }
}

}  // namespace
