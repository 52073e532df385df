// The field rules the output files share: power classes, the Cabrillo call
// and number columns, the ADIF fields and dates, and how a failed write is
// reported.
#include <gtest/gtest.h>

#include <filesystem>

#include "outputs/adif.h"
#include "outputs/cabrillo.h"
#include "outputs/output_text.h"
#include "outputs/printed_log.h"
#include "outputs/res_file.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "support/contest_logs.h"

namespace outputs_test {

using namespace testing_support;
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
                 // Never cut: a longer call moves the rest of the line right.
                 Case{"OH9ABCDEFGHIJK", "OH9ABCDEFGHIJK"}, Case{"SM5/DL1ABC/QRP", "SM5/DL1ABC/QRP"},
                 Case{"OH9 BCDEFGHIJK", "OH9BCDEFGHIJK"}, Case{"", "             "}})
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

std::string stampText(std::string_view ddmmyy, std::string_view hhmm) {
  const kalmo::OutputStamp s = kalmo::outputStamp(ddmmyy, hhmm);
  return s.year + "-" + s.month + "-" + s.day + " " + s.time;
}

TEST(OutputStamp, Century) {
  struct Case {
    std::string_view stored, expected;
  };
  for (Case c :
       {Case{"211001", "2001-10-21"}, Case{"311299", "1999-12-31"}, Case{"010191", "1991-01-01"},
        Case{"010190", "2090-01-01"}, Case{"150300", "2000-03-15"}})
    EXPECT_EQ(stampText(c.stored, "1200"), std::string(c.expected) + " 1200") << c.stored;
}

// Hour 24 is 00 of the next day, across the ends of months and years and
// the leap days; other times and damaged dates stay as stored.
TEST(OutputStamp, Hour24IsMidnightOfTheNextDay) {
  struct Case {
    std::string_view date, time, expected;
  };
  for (Case c :
       {Case{"150326", "2400", "2026-03-16 0000"}, Case{"300426", "2459", "2026-05-01 0059"},
        Case{"311226", "2400", "2027-01-01 0000"}, Case{"311299", "2415", "2000-01-01 0015"},
        Case{"311289", "2400", "2090-01-01 0000"}, Case{"280224", "2400", "2024-02-29 0000"},
        Case{"290224", "2400", "2024-03-01 0000"}, Case{"280226", "2400", "2026-03-01 0000"},
        Case{"280200", "2400", "2000-02-29 0000"}, Case{"311226", "2359", "2026-12-31 2359"},
        Case{"311226", "0000", "2026-12-31 0000"}, Case{"320126", "2400", "2026-01-32 2400"},
        Case{"311326", "2400", "2026-13-31 2400"}, Case{"3112", "2400", "20-12-31 2400"},
        Case{"311226", "24", "2026-12-31 24"}, Case{"311226", "24x0", "2026-12-31 24x0"}})
    EXPECT_EQ(stampText(c.date, c.time), c.expected) << c.date << " " << c.time;
}

// A QSO stored at hour 24 in the three files other programs read; the
// stored record keeps its bytes.
TEST(OutputStamp, Hour24InAdifAndBothCabrillos) {
  LogFixture f;
  fillEmptyLog(f);
  f.add({"   1", "311226", "2405", "20 ", "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
  const std::string stored = f.log[1].toBytes();
  EXPECT_NE(kalmo::adifText(f.view(), "010127")
                .find("<qso_date:8:d>20270101 <time_on:4>0005 <band:3>20m "),
            std::string::npos);
  for (kalmo::CabrilloVersion version : {kalmo::CabrilloVersion::k2, kalmo::CabrilloVersion::k3})
    EXPECT_NE(kalmo::cabrilloText(f.view(), emptyLogDetails(), version)
                  .find("QSO: 14000 CW 2027-01-01 0005 G4ABC "),
              std::string::npos);
  EXPECT_EQ(f.log[1].toBytes(), stored);
}

// Every band as the Cabrillo frequency (columns 6-10) and the ADIF band
// field; the small log has no 20 m QSO left in these files, its only one
// being wiped.
TEST(BandFields, CabrilloFrequencyAndAdifBand) {
  struct Case {
    std::string_view band, khz, adif;
  };
  for (Case c : {Case{"160", " 1800", "<band:4>160m "}, Case{"80 ", " 3500", "<band:3>80m "},
                 Case{"40 ", " 7000", "<band:3>40m "}, Case{"20 ", "14000", "<band:3>20m "},
                 Case{"15 ", "21000", "<band:3>15m "}, Case{"10 ", "28000", "<band:3>10m "}}) {
    LogFixture f;
    fillEmptyLog(f);
    f.add({"   1", "211001", "1234", c.band, "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
    std::string cabrillo = kalmo::cabrilloText(f.view(), emptyLogDetails());
    size_t qso = cabrillo.find("\r\nQSO: ");
    ASSERT_NE(qso, std::string::npos) << c.band;
    EXPECT_EQ(cabrillo.substr(qso + 2 + 5, 5), c.khz) << c.band;
    std::string adif = kalmo::adifText(f.view(), "010126");
    EXPECT_NE(adif.find("<time_on:4>1234 " + std::string(c.adif) + "\r\n"), std::string::npos)
        << c.band;
  }
}

// A record whose band text names no band ("2m " would be ADIF's 2 mm band
// and a frequency of 2 kHz) is left out of ADIF and both Cabrillos, and
// counted; the records around it are written.
TEST(BandFields, RecordsOfNoBandAreLeftOutAndCounted) {
  for (std::string_view bad : {"2m ", "", "20", "99 "}) {
    SCOPED_TRACE("band \"" + std::string(bad) + "\"");
    LogFixture f;
    fillEmptyLog(f);
    f.add({"   1", "211001", "1234", "20 ", "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
    f.add({"   2", "211001", "1235", bad, "OH2BB", "599", "599", "002", "CW ", "OH2", 1});
    f.add({"   3", "211001", "1236", "40 ", "OH3CC", "599", "599", "003", "CW ", "OH3", 1});
    f.add({"   4", "211001", "1237", bad, "OH4DD", "599", "599", "004", "CW ", "OH4", 1});
    for (kalmo::CabrilloVersion version :
         {kalmo::CabrilloVersion::k2, kalmo::CabrilloVersion::k3}) {
      EXPECT_EQ(kalmo::writeCabrilloFile(f.fake.files, f.view(), emptyLogDetails(), version), 2);
      const std::string cabrillo = f.written(".CBR");
      EXPECT_NE(cabrillo.find("OH1AA"), std::string::npos);
      EXPECT_NE(cabrillo.find("OH3CC"), std::string::npos);
      EXPECT_EQ(cabrillo.find("OH2BB"), std::string::npos);
      EXPECT_EQ(cabrillo.find("OH4DD"), std::string::npos);
    }
    EXPECT_EQ(kalmo::writeAdifFile(f.fake.files, f.view(), "010126"), 2);
    const std::string adif = f.written(".ADI");
    EXPECT_NE(adif.find("<call:5>OH3CC "), std::string::npos);
    EXPECT_EQ(adif.find("OH2BB"), std::string::npos);
    EXPECT_EQ(adif.find("OH4DD"), std::string::npos);
  }
}

// A wiped record of no band is a wiped one: not counted as left out.
TEST(BandFields, WipedRecordsAreNotCountedAsOfNoBand) {
  LogFixture f;
  fillEmptyLog(f);
  f.add({kalmo::kWipeMarker, "211001", "1234", "2m ", "OH1AA", "599", "599", "001", "CW ", "", 0});
  EXPECT_EQ(kalmo::writeAdifFile(f.fake.files, f.view(), "010126"), 0);
  EXPECT_EQ(kalmo::writeCabrilloFile(f.fake.files, f.view(), emptyLogDetails()), 0);
}

// The 3.0 header's categories from the contest's category, mode and power,
// and the transmitter column they call for on a single position.
TEST(Cabrillo3Header, CategoriesOfTheContest) {
  struct Case {
    std::string_view category, modeText;
    uint16_t watts;
    std::string_view contest, categoryOperator, power, mode, transmitter;
    bool transmitterColumn;
  };
  for (Case c :
       {Case{"SINGLE-SINGLE", "CW ", 100, "SAC-CW", "SINGLE-OP", "LOW", "CW", "ONE", false},
        Case{"MULTI-SINGLE", "SSB", 5, "SAC-SSB", "MULTI-OP", "QRP", "SSB", "ONE", false},
        Case{"MULTI-ONE", "CW ", 101, "SAC-CW", "MULTI-OP", "HIGH", "CW", "ONE", false},
        Case{"MULTI-TWO", "CW ", 6, "SAC-CW", "MULTI-OP", "LOW", "CW", "TWO", true},
        Case{"MULTI-MULTI", "SSB", 1500, "SAC-SSB", "MULTI-OP", "HIGH", "SSB", "UNLIMITED", true},
        Case{"SWL", "SSB", 1, "SAC-SSB", "SINGLE-OP", "QRP", "SSB", "SWL", false},
        Case{"CHECKLOG", "CW ", 100, "SAC-CW", "CHECKLOG", "LOW", "CW", "ONE", false},
        // A category of a damaged parameter file: the screen's first.
        Case{"SINGLE", "CW ", 100, "SAC-CW", "SINGLE-OP", "LOW", "CW", "ONE", false}}) {
    SCOPED_TRACE(c.category);
    LogFixture f;
    fillEmptyLog(f);
    f.params.category = c.category;
    f.params.modeText = c.modeText;
    f.add({"   1", "211001", "1234", "20 ", "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
    kalmo::LogPrintDetails details = emptyLogDetails();
    details.powerWatts = c.watts;
    const std::vector<std::string> lines = platform::files::splitLines(
        kalmo::cabrilloText(f.view(), details, kalmo::CabrilloVersion::k3));
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 1, lines.begin() + 8),
        (std::vector<std::string>{"CONTEST: " + std::string(c.contest), "CALLSIGN: G4ABC",
                                  "CATEGORY-OPERATOR: " + std::string(c.categoryOperator),
                                  "CATEGORY-BAND: ALL", "CATEGORY-POWER: " + std::string(c.power),
                                  "CATEGORY-MODE: " + std::string(c.mode),
                                  "CATEGORY-TRANSMITTER: " + std::string(c.transmitter)}));
    EXPECT_EQ(lines[18].ends_with(" 001 0"), c.transmitterColumn) << lines[18];
    EXPECT_TRUE(lines[18].ends_with(" 001") || lines[18].ends_with(" 001 0")) << lines[18];
  }
}

// The frequency a QSO was worked on: Cabrillo 3.0 gives it in whole kHz
// (cut, never rounded up past the band's top) where it is known, 2.0 always
// the band's edge; ADIF gives it in MHz to the Hz.
TEST(FrequencyFields, WhereTheFrequencyIsKnown) {
  struct Case {
    std::string_view band;
    uint64_t hz;
    std::string_view khz3, edge, adif;  // adif: the line from the band's data on
  };
  for (Case c : {Case{"40 ", 7012300, " 7012", " 7000", "40m <freq:8>7.012300 "},
                 Case{"40 ", 7012999, " 7012", " 7000", "40m <freq:8>7.012999 "},
                 Case{"160", 1800000, " 1800", " 1800", "160m <freq:8>1.800000 "},
                 Case{"80 ", 3999999, " 3999", " 3500", "80m <freq:8>3.999999 "},
                 Case{"10 ", 28000001, "28000", "28000", "10m <freq:9>28.000001 "},
                 Case{"15 ", 21450000, "21450", "21000", "15m <freq:9>21.450000 "},
                 // Not known: the band's edge and no ADIF field.
                 Case{"20 ", 0, "14000", "14000", "20m "}}) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz");
    LogFixture f;
    fillEmptyLog(f);
    f.add({"   1", "211001", "1234", c.band, "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
    f.frequenciesHz = {0, c.hz};
    auto khz = [&](kalmo::CabrilloVersion version) {
      const std::string cabrillo = kalmo::cabrilloText(f.view(), emptyLogDetails(), version);
      const size_t qso = cabrillo.find("\r\nQSO: ");
      return qso == std::string::npos ? std::string("no QSO line") : cabrillo.substr(qso + 7, 5);
    };
    EXPECT_EQ(khz(kalmo::CabrilloVersion::k3), c.khz3);
    EXPECT_EQ(khz(kalmo::CabrilloVersion::k2), c.edge);
    const std::string adif = kalmo::adifText(f.view(), "010126");
    // The band field ends the tag; what follows it is the rest of the line.
    EXPECT_NE(adif.find(">" + std::string(c.adif) + "\r\n<mode:"), std::string::npos) << adif;
  }
}

// Worked split, ADIF gives the receive frequency in FREQ_RX after FREQ,
// the frequency transmitted on, which Cabrillo carries; nothing of it
// without split or without the frequency transmitted on.
TEST(FrequencyFields, ASplitQsoGivesTheReceiveFrequency) {
  struct Case {
    uint64_t hz, receiveHz;
    std::string_view khz3, adif;
  };
  for (Case c : {Case{7025000, 7012000, " 7025", "40m <freq:8>7.025000 <freq_rx:8>7.012000 "},
                 Case{7012000, 0, " 7012", "40m <freq:8>7.012000 "},
                 Case{7012000, 7012000, " 7012", "40m <freq:8>7.012000 "},
                 Case{0, 7012000, " 7000", "40m "}}) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz, " + std::to_string(c.receiveHz) + " Hz heard");
    LogFixture f;
    fillEmptyLog(f);
    f.add({"   1", "211001", "1234", "40 ", "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
    f.frequenciesHz = {0, c.hz};
    f.receiveFrequenciesHz = {0, c.receiveHz};
    const std::string cabrillo =
        kalmo::cabrilloText(f.view(), emptyLogDetails(), kalmo::CabrilloVersion::k3);
    const size_t qso = cabrillo.find("\r\nQSO: ");
    ASSERT_NE(qso, std::string::npos);
    EXPECT_EQ(cabrillo.substr(qso + 7, 5), c.khz3);
    const std::string adif = kalmo::adifText(f.view(), "010126");
    EXPECT_NE(adif.find(">" + std::string(c.adif) + "\r\n<mode:"), std::string::npos) << adif;
  }
}

// The record of a CW QSO on 20 m on 21 October 2001 at 12:34, 599 both ways,
// in its two lines.
TEST(AdifRecord, TwoLines) {
  LogFixture f;
  fillEmptyLog(f);
  f.add({"   1", "211001", "1234", "20 ", "OH1AA", "599", "599", "001", "CW ", "OH1", 1});
  EXPECT_EQ(kalmo::adifText(f.view(), "010126"),
            "Export from RUNO ver 4.02b *** G4ABC *** 010126 <eoh>\r\n"
            "<call:5>OH1AA <qso_date:8:d>20011021 <time_on:4>1234 <band:3>20m \r\n"
            "<mode:2>CW <rst_sent:3>599 <rst_rcvd:3>599 <eor>\r\n");
}

// The RES position is the log index right-aligned in columns 15-18.
TEST(ResColumns, PositionRightAlignedInFour) {
  LogFixture f;
  fillEmptyLog(f);
  f.log.logCapacity = 1234;
  f.log.records.resize(1236);
  for (int i = 1; i <= 1234; ++i)
    f.add({"   1", "211001", "1234", "20 ", "OH1AA", "599", "599", "001", "CW ", "", 1});
  std::string res = kalmo::resText(f.view());
  const size_t lineLength = 46 + 2;
  EXPECT_EQ(res.substr(6 * lineLength, lineLength),
            "10/21/01 1234    7 20  CW   OH1AA          599\r\n");
  EXPECT_EQ(res.substr(1233 * lineLength, lineLength),
            "10/21/01 1234 1234 20  CW   OH1AA          599\r\n");
}

// A QSO record from a damaged log may hold short fields; the writers must
// not read past them.
TEST(ShortFields, DamagedRecordsStayInsideTheirFields) {
  LogFixture f;
  fillEmptyLog(f);
  f.add({"1", "1", "", "", "", "", "", "", "", "", 0});
  EXPECT_EQ(f.log.loggedCount(), 1);
  EXPECT_NO_THROW(kalmo::writeCabrilloFile(f.fake.files, f.view(), emptyLogDetails()));
  EXPECT_NO_THROW((kalmo::writeAdifFile(f.fake.files, f.view(), f.todayDdmmyy())));
  EXPECT_NO_THROW(
      (kalmo::writePrintedLog(f.fake.files, f.view(), emptyLogDetails(), f.fake.clock.now())));
  EXPECT_NO_THROW(kalmo::writeResFile(f.fake.files, f.view()));
  // Date "1": the month and year are missing, the day is "1".
  EXPECT_EQ(f.written(".RES"), "/1/     1" + std::string(19, ' ') + "\r\n");
}

// Each writer replaces an old file of the same name whole.
TEST(Replace, OldFileIsReplacedWhole) {
  LogFixture f;
  fillSmallLog(f);
  f.dir.write("SAC05.RES", std::string(5000, 'x'));
  kalmo::writeResFile(f.fake.files, f.view());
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
  expectFailure([&] { kalmo::writeCabrilloFile(f.fake.files, f.view(), smallLogDetails()); },
                "SAC05.CBR");
  expectFailure([&] { kalmo::writeAdifFile(f.fake.files, f.view(), f.todayDdmmyy()); },
                "SAC05.ADI");
  expectFailure(
      [&] {
        kalmo::writePrintedLog(f.fake.files, f.view(), smallLogDetails(), f.fake.clock.now());
      },
      "SAC05.FIL");
  expectFailure([&] { kalmo::writeResFile(f.fake.files, f.view()); }, "SAC05.RES");
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_TRUE(entry.is_directory()) << entry.path() << " left behind";
}

}  // namespace
}  // namespace outputs_test
