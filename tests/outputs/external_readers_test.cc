// The logger's ADIF and Cabrillo files read back by readers that other
// programs use: the npm package tcadif and the Cabrillo reader of the
// trustedqsl library. scripts/check-outputs-external installs them; a test
// skips only when that is not possible on this machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outputs/adif.h"
#include "outputs/cabrillo.h"
#include "platform/files.h"
#include "platform/posix_files.h"
#include "support/cabrillo_reader.h"
#include "support/command.h"
#include "support/contest_logs.h"

namespace outputs_test {

using namespace testing_support;
namespace {

using testing_support::CommandResult;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The QSOs of an ADIF file as tcadif reads them, one line each:
// CALL|QSO_DATE|TIME_ON|BAND|MODE|RST_SENT|RST_RCVD|FREQ ("?": none).
void readWithTcadif(const std::string& file, std::vector<std::string>& qsos) {
  CommandResult r = runOutputsHelper("adif " + file);
  if (r.status == kCannotInstallReader) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  qsos = lines(r.out);
}

// tcadif rejects a file whose records lack a required field or carry a
// malformed date or time, a band or mode outside the ADIF enumerations or a
// frequency that is no number; what it accepts must be the small log's QSOs
// exactly, the wiped one left out: without frequencies, and with them, each
// known one to the Hz and none for the QSO without one.
TEST(ExternalReaders, TcadifReadsTheAdifFile) {
  struct Case {
    bool frequencies;
    std::vector<std::string> qsos;
  };
  for (const Case& c :
       {Case{false,
             {"OH1AA|20050315|1200|160M|CW|599|599|?", "SM5AB|20050315|1201|80M|SSB|59|59|?",
              "LA9XYZ|20050315|1202|40M|CW|599|579|?",
              "OH9ABCDEFGHIJK|19991231|2359|15M|CW|599|599|?",
              "OH0Z|20900101|0005|10M|SSB|59|59|?"}},
        Case{true,
             {"OH1AA|20050315|1200|160M|CW|599|599|1.832999",
              "SM5AB|20050315|1201|80M|SSB|59|59|3.799000",
              "LA9XYZ|20050315|1202|40M|CW|599|579|7.012300",
              "OH9ABCDEFGHIJK|19991231|2359|15M|CW|599|599|21.050500",
              "OH0Z|20900101|0005|10M|SSB|59|59|?"}}}) {
    SCOPED_TRACE(c.frequencies ? "with frequencies" : "without frequencies");
    LogFixture f;
    fillSmallLog(f);
    if (c.frequencies) giveSmallLogFrequencies(f);
    kalmo::writeAdifFile(f.fake.files, f.view(), f.todayDdmmyy());
    std::vector<std::string> got;
    readWithTcadif(f.dir.path() + "/SAC05.ADI", got);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_EQ(got, c.qsos);
  }
}

TEST(ExternalReaders, TcadifReadsALongLog) {
  LogFixture f;
  fillManyMultsLog(f);
  kalmo::writeAdifFile(f.fake.files, f.view(), f.todayDdmmyy());
  std::vector<std::string> got;
  readWithTcadif("LONG.ADI", got);
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(got.size(), 29u);
  EXPECT_EQ(got.front(), "OH0AA|20260102|1201|40M|CW|599|599|?");
  EXPECT_EQ(got.back(), "OZ3BB|20260102|1229|80M|CW|599|599|?");
}

class CabrilloByTrustedQsl : public testing::Test {
 protected:
  void SetUp() override {
    std::string cannotInstall;
    reader_ = sacCabrilloReader(f_.dir.path(), cannotInstall);
    if (!cannotInstall.empty()) GTEST_SKIP() << cannotInstall;
    ASSERT_NE(reader_, nullptr);
  }

  LogFixture f_;
  std::unique_ptr<CabrilloReader> reader_;
};

// The file's text at a line the reader reported, split at blanks as the
// reader splits it; the reader itself keeps no reports.
std::vector<std::string> wordsOfLine(const std::string& file, int number) {
  std::vector<std::string> all = platform::files::splitLines(platform::PosixFiles().read(file));
  std::istringstream in(all.at(number - 1));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// One QSO as the reader and the file's words should give it.
struct ExpectedQso {
  const char *call, *band, *mode, *date, *time, *freq, *sent, *number, *received, *numberReceived;
  int line;
};

// The QSOs the reader found in the small log's file, each against its
// expected fields; the reports and numbers, which the reader does not keep,
// against the words of its line, which ends in transmitter (none: no
// transmitter column).
void expectSmallLogQsos(const ReadCabrillo& got, const std::vector<ExpectedQso>& expected,
                        const char* transmitter) {
  EXPECT_EQ(got.contest, "SAC-CW");
  ASSERT_EQ(got.qsos.size(), expected.size());
  for (size_t i = 0; i < got.qsos.size(); ++i) {
    const ExpectedQso& e = expected[i];
    std::map<std::string, std::string> q = got.qsos[i];
    SCOPED_TRACE(e.call);
    EXPECT_EQ(q["CALL"], e.call);
    EXPECT_EQ(q["BAND"], e.band);
    EXPECT_EQ(q["MODE"], e.mode);
    EXPECT_EQ(q["QSO_DATE"], e.date);
    EXPECT_EQ(q["TIME_ON"], e.time);
    EXPECT_EQ(q["FREQ"], e.freq);
    EXPECT_EQ(q["MYCALL"], "DL1ABC");
    EXPECT_EQ(q["LINE"], std::to_string(e.line));
    const std::vector<std::string> words = wordsOfLine("SAC05.CBR", e.line);
    ASSERT_GE(words.size(), 3u);
    std::vector<std::string> expectedWords{"QSO:", words[1],   words[2],        e.date,
                                           e.time, "DL1ABC",   e.sent,          e.number,
                                           e.call, e.received, e.numberReceived};
    if (transmitter != nullptr) expectedWords.push_back(transmitter);
    EXPECT_EQ(words, expectedWords);
  }
}

// Cabrillo 2.0: every QSO at its band's edge, the 14-character call whole,
// transmitter 0 on every line. Lines 16.. follow the fifteen header
// lines; the wiped QSO has none.
TEST_F(CabrilloByTrustedQsl, ReadsEveryQsoOfTheSmallLog) {
  fillSmallLog(f_);
  kalmo::writeCabrilloFile(f_.fake.files, f_.view(), smallLogDetails());
  expectSmallLogQsos(
      readCabrillo(*reader_, "SAC05.CBR"),
      {{"OH1AA", "160M", "CW", "2005-03-15", "1200", "1.800000", "599", "1", "599", "001", 16},
       {"SM5AB", "80M", "SSB", "2005-03-15", "1201", "3.500000", "59", "2", "59", "002", 17},
       {"LA9XYZ", "40M", "CW", "2005-03-15", "1202", "7.000000", "599", "3", "579", "123", 18},
       {"OH9ABCDEFGHIJK", "15M", "CW", "1999-12-31", "2359", "21.000000", "599", "5", "599", "1234",
        19},
       {"OH0Z", "10M", "SSB", "2090-01-01", "0005", "28.000000", "59", "1000", "59", "999", 20}},
      "0");
}

// Cabrillo 3.0 with the frequencies the QSOs were worked on: the whole kHz,
// or the band's edge where it is not known; the 14-character call whole; no
// transmitter column on a single position of one transmitter. Lines 19..
// follow the eighteen header lines.
TEST_F(CabrilloByTrustedQsl, ReadsEveryQsoOfTheSmallLogInVersion3) {
  fillSmallLog(f_);
  giveSmallLogFrequencies(f_);
  kalmo::writeCabrilloFile(f_.fake.files, f_.view(), smallLogDetails(), kalmo::CabrilloVersion::k3);
  expectSmallLogQsos(
      readCabrillo(*reader_, "SAC05.CBR"),
      {{"OH1AA", "160M", "CW", "2005-03-15", "1200", "1.832000", "599", "1", "599", "001", 19},
       {"SM5AB", "80M", "SSB", "2005-03-15", "1201", "3.799000", "59", "2", "59", "002", 20},
       {"LA9XYZ", "40M", "CW", "2005-03-15", "1202", "7.012000", "599", "3", "579", "123", 21},
       {"OH9ABCDEFGHIJK", "15M", "CW", "1999-12-31", "2359", "21.050000", "599", "5", "599", "1234",
        22},
       {"OH0Z", "10M", "SSB", "2090-01-01", "0005", "28.000000", "59", "1000", "59", "999", 23}},
      nullptr);
}

TEST_F(CabrilloByTrustedQsl, ReadsTheEmptyLog) {
  fillEmptyLog(f_);
  kalmo::writeCabrilloFile(f_.fake.files, f_.view(), emptyLogDetails());
  ReadCabrillo got = readCabrillo(*reader_, "EMPTY.CBR");
  EXPECT_EQ(got.contest, "SAC-SSB");
  EXPECT_TRUE(got.qsos.empty());
}

}  // namespace
}  // namespace outputs_test
