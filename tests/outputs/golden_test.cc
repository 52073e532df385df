// The four output files of small logs, byte for byte against files laid out
// by hand from the column rules (tests/outputs/golden/make_goldens.py says
// where each column comes from).
#include <gtest/gtest.h>

#include "outputs/adif.h"
#include "outputs/cabrillo.h"
#include "outputs/printed_log.h"
#include "outputs/res_file.h"
#include "outputs/test_logs.h"

namespace outputs_test {
namespace {

// The small log covers, line by line:
//  - 160 m, which the Cabrillo file gives as 1800 kHz;
//  - "SM 5AB": the blank goes in the Cabrillo and ADIF calls, stays in the
//    printed log and the RES listing;
//  - the two-character reports "59" moving the later Cabrillo fields left;
//  - the wiped QSO 4: left out of the Cabrillo and ADIF files, listed with
//    its FEh bytes in the printed log and by its position in the RES file;
//  - the 14-character call: cut to 13 (Cabrillo), whole in the ADIF file,
//    the printed log and the RES listing;
//  - 311299 (1999 in both Cabrillo and ADIF) and 010190 (2090);
//  - the number "1000" filling numberField6 to "  1000".
// Each writer of the small log against its file.
struct WriterCase {
  const char* golden;
  const char* extension;
  void (*write)(kalmo::Logger&);
};

void writeCabrillo(kalmo::Logger& l) {
  kalmo::writeCabrilloFile(l, smallLogDetails());
}
void writePrinted(kalmo::Logger& l) {
  kalmo::writePrintedLog(l, smallLogDetails());
}

class SmallLog : public testing::TestWithParam<WriterCase> {};

TEST_P(SmallLog, MatchesItsGoldenFile) {
  LogFixture f;
  fillSmallLog(f);  // the clock says 16 March 2005
  GetParam().write(f.logger);
  EXPECT_EQ(f.written(GetParam().extension), LogFixture::golden(GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(GoldenFiles, SmallLog,
                         testing::Values(WriterCase{"small.CBR", ".CBR", writeCabrillo},
                                         WriterCase{"small.ADI", ".ADI", kalmo::writeAdifFile},
                                         WriterCase{"small.FIL", ".FIL", writePrinted},
                                         WriterCase{"small.RES", ".RES", kalmo::writeResFile}));

// The empty log: header-only Cabrillo and ADIF files, an empty RES file and
// a printed log whose check list is a single rule of "=".
TEST(GoldenFiles, EmptyLog) {
  LogFixture f;
  fillEmptyLog(f);
  kalmo::writeCabrilloFile(f.logger, emptyLogDetails());
  kalmo::writeAdifFile(f.logger);
  kalmo::writePrintedLog(f.logger, emptyLogDetails());
  kalmo::writeResFile(f.logger);
  EXPECT_EQ(f.written(".CBR"), LogFixture::golden("empty.CBR"));
  EXPECT_EQ(f.written(".ADI"), LogFixture::golden("empty.ADI"));
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden("empty.FIL"));
  EXPECT_EQ(f.written(".RES"), LogFixture::golden("empty.RES"));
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
  kalmo::writePrintedLog(f.logger, longLogDetails(30));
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
  kalmo::writePrintedLog(f.logger, longLogDetails(70));
  EXPECT_EQ(f.written(".FIL"), LogFixture::golden("mults15.FIL"));
}

}  // namespace
}  // namespace outputs_test
