// The four output files of small logs, byte for byte against files laid out
// by hand from the column rules (tests/outputs/golden/make_goldens.py says
// where each column comes from).
#include <gtest/gtest.h>

#include <vector>

#include "outputs/adif.h"
#include "outputs/cabrillo.h"
#include "outputs/printed_log.h"
#include "outputs/res_file.h"
#include "platform/files.h"
#include "support/contest_logs.h"

namespace outputs_test {

using namespace testing_support;
namespace {

// The small log covers, line by line:
//  - 160 m, which the Cabrillo file gives as 1800 kHz;
//  - "SM 5AB": the blank goes in the Cabrillo and ADIF calls, stays in the
//    printed log and the RES listing;
//  - the two-character reports "59", padded to their three Cabrillo columns;
//  - the wiped QSO 4: left out of the Cabrillo and ADIF files, listed with
//    its FEh bytes in the printed log and by its position in the RES file;
//  - the 14-character call: cut to 13 (Cabrillo), whole in the ADIF file,
//    the printed log and the RES listing;
//  - 311299 (1999 in both Cabrillo and ADIF) and 010190 (2090);
//  - the number "1000" filling numberField6 to "  1000".
// Each writer of the small log against its file, without the frequencies
// the QSOs were worked on and with them: only Cabrillo 3.0 and ADIF write
// them, every other file stays byte for byte as without.
struct WriterCase {
  const char* golden;
  const char* extension;
  void (*write)(LogFixture&);
  bool frequencies = false;
};

void PrintTo(const WriterCase& c, std::ostream* os) {
  *os << c.golden << (c.frequencies ? " with frequencies" : "");
}

void writeCabrillo(LogFixture& f) {
  kalmo::writeCabrilloFile(f.fake.files, f.view(), smallLogDetails());
}
void writeCabrillo3(LogFixture& f) {
  kalmo::writeCabrilloFile(f.fake.files, f.view(), smallLogDetails(), kalmo::CabrilloVersion::k3);
}
void writeAdif(LogFixture& f) {
  kalmo::writeAdifFile(f.fake.files, f.view(), f.todayDdmmyy());
}
void writePrinted(LogFixture& f) {
  kalmo::writePrintedLog(f.fake.files, f.view(), smallLogDetails(), f.fake.clock.now());
}
void writeRes(LogFixture& f) {
  kalmo::writeResFile(f.fake.files, f.view());
}

class SmallLog : public testing::TestWithParam<WriterCase> {};

TEST_P(SmallLog, MatchesItsGoldenFile) {
  LogFixture f;
  fillSmallLog(f);  // the clock says 16 March 2005
  if (GetParam().frequencies) giveSmallLogFrequencies(f);
  GetParam().write(f);
  EXPECT_EQ(f.written(GetParam().extension), LogFixture::golden(GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(GoldenFiles, SmallLog,
                         testing::Values(WriterCase{"small.CBR", ".CBR", writeCabrillo},
                                         WriterCase{"small.ADI", ".ADI", writeAdif},
                                         WriterCase{"small.FIL", ".FIL", writePrinted},
                                         WriterCase{"small.RES", ".RES", writeRes},
                                         WriterCase{"small_v3.CBR", ".CBR", writeCabrillo3},
                                         WriterCase{"small.CBR", ".CBR", writeCabrillo, true},
                                         WriterCase{"small_frq.ADI", ".ADI", writeAdif, true},
                                         WriterCase{"small.FIL", ".FIL", writePrinted, true},
                                         WriterCase{"small.RES", ".RES", writeRes, true},
                                         WriterCase{"small_v3_frq.CBR", ".CBR", writeCabrillo3,
                                                    true}),
                         [](const testing::TestParamInfo<WriterCase>& info) {
                           std::string name = info.param.golden;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name + (info.param.frequencies ? "_withFrequencies" : "");
                         });

// The fixed columns of a Cabrillo QSO line, as readers that go by column
// take its fields: "QSO: ", each field at its first column with one blank
// before it, and " 0" at columns 80-81. Texts stand left-aligned in their
// columns, the frequency and the numbers right-aligned.
enum class Align { kLeft, kRight };
struct CabrilloColumn {
  const char* field;
  size_t first, width;
  Align align;
};
constexpr CabrilloColumn kQsoColumns[] = {
    {"frequency", 6, 5, Align::kRight}, {"mode", 12, 2, Align::kLeft},
    {"date", 15, 10, Align::kLeft},     {"time", 26, 4, Align::kLeft},
    {"own call", 31, 13, Align::kLeft}, {"sent", 45, 3, Align::kLeft},
    {"number", 49, 6, Align::kRight},   {"call", 56, 13, Align::kLeft},
    {"received", 70, 3, Align::kLeft},  {"number received", 74, 6, Align::kRight},
};
constexpr size_t kQsoLineLength = 81;

std::string columnText(std::string_view line, const CabrilloColumn& c) {
  return std::string(line.substr(c.first - 1, c.width));
}

// Why a QSO line breaks the column rules, or "".
std::string columnFault(std::string_view line) {
  if (line.size() != kQsoLineLength) return "is " + std::to_string(line.size()) + " long";
  if (!line.starts_with("QSO: ") || !line.ends_with(" 0")) return "is not framed by QSO: and 0";
  for (const CabrilloColumn& c : kQsoColumns) {
    const std::string text = columnText(line, c);
    const bool blank = text == std::string(c.width, ' ');
    const char edge = c.align == Align::kLeft ? text.front() : text.back();
    if (line[c.first - 2] != ' ' || (edge == ' ' && !blank))
      return std::string("has the ") + c.field + " out of its columns";
  }
  return "";
}

std::vector<std::string> qsoLines(const std::string& cabrillo) {
  std::vector<std::string> lines;
  for (std::string& line : platform::files::splitLines(cabrillo))
    if (line.starts_with("QSO:")) lines.push_back(line);
  return lines;
}

// A call longer than its 13 columns moves the rest of its line right by as
// many columns: with the call's overflow taken out, the line keeps every
// column.
std::string withoutCallOverflow(std::string line) {
  constexpr size_t kCallAt = 55, kCallEnd = kCallAt + 13;  // 0-based
  const size_t end = line.find(' ', kCallAt);
  if (end != std::string::npos && end > kCallEnd) line.erase(kCallEnd, end - kCallEnd);
  return line;
}

TEST(CabrilloColumns, TheSmallLogsQsoLinesKeepTheirColumns) {
  LogFixture f;
  fillSmallLog(f);
  const std::vector<std::string> lines = qsoLines(LogFixture::golden("small.CBR"));
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines)
    EXPECT_EQ(columnFault(withoutCallOverflow(line)), "") << line;
  EXPECT_EQ(qsoLines(kalmo::cabrilloText(f.view(), smallLogDetails())), lines);
}

// Reports of every length in either direction: each stands left-aligned in
// its three columns and the fields after it keep theirs.
TEST(CabrilloColumns, ReportsOfAnyLengthFillTheirThreeColumns) {
  struct Case {
    std::string_view sent, received, sentColumns, receivedColumns;
  };
  for (Case c : {Case{"599", "599", "599", "599"}, Case{"59 ", "59", "59 ", "59 "},
                 Case{"59", "59 ", "59 ", "59 "}, Case{"5", "57", "5  ", "57 "},
                 Case{"", "", "   ", "   "}}) {
    SCOPED_TRACE(std::string(c.sent) + "/" + std::string(c.received));
    LogFixture f;
    fillEmptyLog(f);
    f.add({"   1", "211001", "1234", "20 ", "OH1AA", c.sent, c.received, "007", "SSB", "OH1", 1});
    const std::vector<std::string> lines =
        qsoLines(kalmo::cabrilloText(f.view(), emptyLogDetails()));
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_EQ(columnFault(line), "") << line;
    const std::vector<std::string> expected = {"14000",
                                               "PH",
                                               "2001-10-21",
                                               "1234",
                                               "G4ABC        ",
                                               std::string(c.sentColumns),
                                               "     1",
                                               "OH1AA        ",
                                               std::string(c.receivedColumns),
                                               "   007"};
    for (size_t i = 0; i < std::size(kQsoColumns); ++i)
      EXPECT_EQ(columnText(line, kQsoColumns[i]), expected[i]) << kQsoColumns[i].field;
  }
}

// The empty log: header-only Cabrillo (2.0 and 3.0) and ADIF files, an
// empty RES file and a printed log whose check list is a single rule of "=".
TEST(GoldenFiles, EmptyLog) {
  LogFixture f;
  fillEmptyLog(f);
  kalmo::writeCabrilloFile(f.fake.files, f.view(), emptyLogDetails());
  kalmo::writeAdifFile(f.fake.files, f.view(), f.todayDdmmyy());
  kalmo::writePrintedLog(f.fake.files, f.view(), emptyLogDetails(), f.fake.clock.now());
  kalmo::writeResFile(f.fake.files, f.view());
  EXPECT_EQ(f.written(".CBR"), LogFixture::golden("empty.CBR"));
  EXPECT_EQ(f.written(".ADI"), LogFixture::golden("empty.ADI"));
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden("empty.FIL"));
  EXPECT_EQ(f.written(".RES"), LogFixture::golden("empty.RES"));
  EXPECT_EQ(kalmo::cabrilloText(f.view(), emptyLogDetails(), kalmo::CabrilloVersion::k3),
            LogFixture::golden("empty_v3.CBR"));
}

// With 30 lines to a page, 30 QSOs fill page 3 and leave an empty page 4
// header at the end; the 31st goes alone onto page 4.
struct PageCase {
  int qsos;
  const char* golden;
};

class QsoPages : public testing::TestWithParam<PageCase> {};

TEST_P(QsoPages, BreakAfterLinesPerPage) {
  LogFixture f;
  fillLongLog(f, GetParam().qsos);
  kalmo::writePrintedLog(f.fake.files, f.view(), longLogDetails(30), f.fake.clock.now());
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden(GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(LinesPerPage30, QsoPages,
                         testing::Values(PageCase{30, "lines30_30qsos.FIL"},
                                         PageCase{31, "lines30_31qsos.FIL"}));

// 15 multipliers on 40 m: fourteen on the first line, one on the second; 14
// on 80 m: a full line and then the empty line that ends every list.
TEST(GoldenFiles, CheckListFourteenToALine) {
  LogFixture f;
  fillManyMultsLog(f);
  kalmo::writePrintedLog(f.fake.files, f.view(), longLogDetails(70), f.fake.clock.now());
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden("mults15.FIL"));
}

}  // namespace
}  // namespace outputs_test
