// The field rules the output files share: power classes, the Cabrillo call
// and number columns, the ADIF fields and dates, and how a failed write is
// reported.
#include <gtest/gtest.h>

#include <filesystem>

#include "outputs/adif.h"
#include "outputs/cabrillo.h"
#include "outputs/printed_log.h"
#include "outputs/res_file.h"
#include "outputs/test_logs.h"
#include "platform/runtime_error.h"

namespace outputs_test {
namespace {

TEST(PowerClass, Limits) {
  struct Case {
    unsigned watts;
    std::string_view expected;
  };
  for (Case c : {Case{1, "QRP"}, Case{5, "QRP"}, Case{6, "LOW"}, Case{100, "LOW"},
                 Case{101, "HIGH"}, Case{9999, "HIGH"}})
    EXPECT_EQ(kalmo::powerClass(c.watts), c.expected) << c.watts << " W";
}

TEST(CabrilloColumns, CallField13) {
  struct Case {
    std::string_view call, expected;
  };
  for (Case c : {Case{"OH1AA", "OH1AA        "}, Case{"SM 5AB", "SM5AB        "},
                 Case{"OH9ABCDEFGHIJK", "OH9ABCDEFGHIJ"},
                 // Cut to 13 before the blanks go: the 14th character never
                 // moves up.
                 Case{"OH9 BCDEFGHIJK", "OH9BCDEFGHIJ "}, Case{"", "             "}})
    EXPECT_EQ(kalmo::callField13(c.call), c.expected) << c.call;
}

TEST(CabrilloColumns, NumberField6) {
  struct Case {
    std::string_view number, expected;
  };
  for (Case c : {Case{"  12", "    12"}, Case{"007", "   007"}, Case{"1234", "  1234"},
                 Case{"12345", "  1234"}, Case{"1 2", "    12"},
                 Case{kalmo::kWipeMarker, "  \xFE\xFE\xFE\xFE"}})
    EXPECT_EQ(kalmo::numberField6(c.number), c.expected) << c.number;
}

TEST(AdifFields, LengthAndType) {
  EXPECT_EQ(kalmo::adifField("call", "OH1AA"), "<call:5>OH1AA ");
  EXPECT_EQ(kalmo::adifField("call", "OH9ABCDEFGHI"), "<call:12>OH9ABCDEFGHI ");
  EXPECT_EQ(kalmo::adifField("qso_date", "20011021", "d"), "<qso_date:8:d>20011021 ");
  EXPECT_EQ(kalmo::adifField("rst_sent", ""), "<rst_sent:0> ");
}

TEST(AdifFields, Century) {
  struct Case {
    std::string_view stored, expected;
  };
  for (Case c : {Case{"211001", "20011021"}, Case{"311299", "19991231"}, Case{"010191", "19910101"},
                 Case{"010190", "20900101"}, Case{"150300", "20000315"}})
    EXPECT_EQ(kalmo::adifDate(c.stored), c.expected) << c.stored;
}

// A QSO record from a damaged log may hold short fields; the writers must
// not read past them.
TEST(ShortFields, DamagedRecordsStayInsideTheirFields) {
  LogFixture f;
  fillEmptyLog(f);
  f.add({"1", "1", "", "", "", "", "", "", "", "", 0});
  EXPECT_EQ(f.logger.log.loggedCount(), 1);
  EXPECT_NO_THROW(kalmo::writeCabrilloFile(f.logger, emptyLogDetails()));
  EXPECT_NO_THROW(kalmo::writeAdifFile(f.logger));
  EXPECT_NO_THROW(kalmo::writePrintedLog(f.logger, emptyLogDetails()));
  EXPECT_NO_THROW(kalmo::writeResFile(f.logger));
  // Date "1": the month and year are missing, the day is "1".
  EXPECT_EQ(f.written(".RES"), "/1/     1" + std::string(19, ' ') + "\r\n");
}

// Each writer replaces an old file of the same name whole.
TEST(Replace, OldFileIsReplacedWhole) {
  LogFixture f;
  fillSmallLog(f);
  f.dir.write("SAC05.RES", std::string(5000, 'x'));
  kalmo::writeResFile(f.logger);
  EXPECT_EQ(f.written(".RES"), LogFixture::golden("small.RES"));
}

// A file that cannot be written ends in the run-time error report, named
// after the file; nothing of it is left behind.
TEST(WriteFailure, ThrowsTheRunTimeError) {
  LogFixture f;
  fillSmallLog(f);
  for (const char* name : {"SAC05.CBR", "SAC05.ADI", "SAC05.FIL", "SAC05.RES"})
    std::filesystem::create_directories(std::filesystem::path(name) / "taken");
  auto expectFailure = [](auto write, const char* name) {
    try {
      write();
      ADD_FAILURE() << name << " was written over a directory";
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.place(), name);
      EXPECT_NE(e.code(), 0);
    }
  };
  expectFailure([&] { kalmo::writeCabrilloFile(f.logger, smallLogDetails()); }, "SAC05.CBR");
  expectFailure([&] { kalmo::writeAdifFile(f.logger); }, "SAC05.ADI");
  expectFailure([&] { kalmo::writePrintedLog(f.logger, smallLogDetails()); }, "SAC05.FIL");
  expectFailure([&] { kalmo::writeResFile(f.logger); }, "SAC05.RES");
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_TRUE(entry.is_directory()) << entry.path() << " left behind";
}

}  // namespace
}  // namespace outputs_test
