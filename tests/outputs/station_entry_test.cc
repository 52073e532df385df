// The entry of a station of two positions: RUN (this position's log) and
// MULT (another position's QSOs as the union holds them), their times
// interleaved and one of RUN's QSOs wiped. Every output writes the whole
// station in time order with each QSO's position; the Cabrillo line's last
// column is the position's transmitter number.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "contest/contest_fixture.h"
#include "contest/station_scoring.h"
#include "contest/station_union.h"
#include "outputs/adif.h"
#include "outputs/cabrillo.h"
#include "outputs/printed_log.h"
#include "outputs/res_file.h"
#include "support/contest_logs.h"

namespace outputs_test {

using namespace testing_support;
namespace {

// Builds one station entry out of two logs and lets each test write it with a different output.
// RUN's three QSOs go into the fixture's own log, MULT's two are loaded into the union as record
// bytes, and stationQsos() merges both into the list kept in station. The tests call view(), which
// puts that list on the log's view, and compare the text a writer returns. The times alternate
// between the positions, 1200 to 1220 in steps of five minutes, so output grouped by position
// instead of by time would fail.
class StationEntryFixture : public testing::Test {
 protected:
  StationEntryFixture() {
    fillEmptyLog(f);
    f.add({"   1", "211001", "1200", "20 ", "OH1AA", "59", "59", "001", "SSB", "OH1", 1});
    // The wipe marker stands where the number would be, and the QSO brings no points and no
    // multiplier. It still takes the second place in RUN's log, so the QSO at 1220 stays number 3.
    f.add({kalmo::kWipeMarker, "211001", "1210", "20 ", "OZ1ABC", "59", "59", "002", "SSB", "", 0});
    f.add({"   3", "211001", "1220", "20 ", "SM5AB", "59", "59", "003", "SSB", "", 1});
    // The union takes a position's QSOs as one string of records laid end to end, in the order
    // they were logged.
    std::string mult;
    for (const Qso& q :
         {Qso{"   1", "211001", "1205", "40 ", "LA1X", "59", "59", "010", "SSB", "LA1", 1},
          Qso{"   2", "211001", "1215", "80 ", "OH1AA", "59", "59", "011", "SSB", "OH1", 1}})
      mult += qsoRecord(q).toBytes();
    kalmo::ScoringState scoring;
    scoring.prefixTable = kalmo::shippedPrefixTable();
    others.loadPosition({scoring, kalmo::Location::kEurope}, "MULT", mult);
    // Set by hand to fit the five QSOs: points 1+0+1 for RUN and 1+1 for MULT make 4. OH1 on 20 m,
    // LA1 on 40 m and OH1 on 80 m make 3 multipliers, OH1 counting once on each band.
    f.setTotals(4, 3);
    kalmo::StationEntry entry;
    entry.positions = {"RUN", "MULT"};
    // Needs both logs filled first. The last value is the QSO's index into entry.positions, 0 for
    // RUN and 1 for MULT, so it must follow the order of the names above.
    for (const kalmo::StationQso& q : kalmo::stationQsos(f.log, "RUN", others))
      entry.qsos.push_back({q.record, q.position, q.index, q.own ? 0 : 1});
    station = entry;
  }

  // Made anew on each call, so a test that changes station has to do so before calling this.
  kalmo::ContestView view() const {
    kalmo::ContestView v = f.view();
    v.station = station;
    return v;
  }

  // Expects CR LF line ends: getline takes the LF and the last character of each matching line is
  // cut as the CR.
  static std::vector<std::string> linesStartingWith(const std::string& text,
                                                    std::string_view start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.starts_with(start)) lines.push_back(line.substr(0, line.size() - 1));  // the CR
    return lines;
  }

  LogFixture f;
  kalmo::StationUnion others;
  kalmo::StationEntry station;
};

// The wiped QSO of 1210 is left out, so five QSOs give four lines. Sent numbers run per position:
// LA1X gets MULT's own 1 although RUN has already sent a 1.
TEST_F(StationEntryFixture, CabrilloInTimeOrderWithTransmitterNumbers) {
  const std::string cbr = kalmo::cabrilloText(view(), emptyLogDetails());
  EXPECT_EQ(
      linesStartingWith(cbr, "QSO:"),
      (std::vector<std::string>{
          "QSO: 14000 PH 2001-10-21 1200 G4ABC         59       1 OH1AA         59     001 0",
          "QSO:  7000 PH 2001-10-21 1205 G4ABC         59       1 LA1X          59     010 1",
          "QSO:  3500 PH 2001-10-21 1215 G4ABC         59       2 OH1AA         59     011 1",
          "QSO: 14000 PH 2001-10-21 1220 G4ABC         59       3 SM5AB         59     003 0"}));
  // 4 points times 3 multipliers, from the totals the fixture sets.
  EXPECT_EQ(linesStartingWith(cbr, "CLAIMED-SCORE:"),
            std::vector<std::string>{"CLAIMED-SCORE: 12"});
}

// Cabrillo 3.0 (tests/outputs/golden/make_goldens.py lays out the file):
// the transmitter column on every line of a station entry, though its
// category has one transmitter, and the frequency where it is known.
TEST_F(StationEntryFixture, Cabrillo3NamesEachQsosTransmitter) {
  // Only the 40 m QSO gets a frequency, 7095.5 kHz; the others keep none, so one file covers both
  // cases.
  for (kalmo::EntryQso& q : station.qsos)
    if (q.record->call.str() == "LA1X") q.frequencyHz = 7095500;
  EXPECT_EQ(kalmo::cabrilloText(view(), emptyLogDetails(), kalmo::CabrilloVersion::k3),
            LogFixture::golden("station_v3.CBR"));
}

TEST_F(StationEntryFixture, AdifNamesEachPosition) {
  const std::string adi = kalmo::adifText(view(), "010126");
  EXPECT_EQ(linesStartingWith(adi, "<call:"),
            (std::vector<std::string>{
                "<call:5>OH1AA <qso_date:8:d>20011021 <time_on:4>1200 <band:3>20m ",
                "<call:4>LA1X <qso_date:8:d>20011021 <time_on:4>1205 <band:3>40m ",
                "<call:5>OH1AA <qso_date:8:d>20011021 <time_on:4>1215 <band:3>80m ",
                "<call:5>SM5AB <qso_date:8:d>20011021 <time_on:4>1220 <band:3>20m "}));
  // The number in each tag is the length of its value, hence 3 for RUN and 4 for MULT.
  EXPECT_EQ(linesStartingWith(adi, "<mode:"),
            (std::vector<std::string>(
                {"<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <app_kalmo_position:3>RUN <eor>",
                 "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <app_kalmo_position:4>MULT <eor>",
                 "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <app_kalmo_position:4>MULT <eor>",
                 "<mode:3>SSB <rst_sent:2>59 <rst_rcvd:2>59 <app_kalmo_position:3>RUN <eor>"})));
}

// The RES listing keeps the wiped QSO, at its owner's place.
TEST_F(StationEntryFixture, ResListsEveryQsoAtItsOwnersPlace) {
  // The number after the time is the place in the owner's log, so both positions count from 1.
  EXPECT_EQ(kalmo::resText(view()),
            "10/21/01 1200    1 20  SSB  OH1AA          59  RUN\r\n"
            "10/21/01 1205    1 40  SSB  LA1X           59  MULT\r\n"
            "10/21/01 1210    2 20  SSB  OZ1ABC         59  RUN\r\n"
            "10/21/01 1215    2 80  SSB  OH1AA          59  MULT\r\n"
            "10/21/01 1220    3 20  SSB  SM5AB          59  RUN\r\n");
}

TEST_F(StationEntryFixture, PrintedLogTotalsPerPositionAndTogether) {
  const std::string fil = kalmo::printedLogText(view(), emptyLogDetails(), f.fake.clock.now());
  // The wiped QSO counts in the number of QSOs but not in the points: RUN shows 3 QSOs and 2
  // points.
  EXPECT_NE(fil.find("       POSITION RUN (TRANSMITTER 0)\r\n"
                     "       NR OF QSO        :  3\r\n"
                     "       POINTS           :  2\r\n"
                     "       NEW MULTIPIERS   :  1\r\n"
                     "\r\n"
                     "       POSITION MULT (TRANSMITTER 1)\r\n"
                     "       NR OF QSO        :  2\r\n"
                     "       POINTS           :  2\r\n"
                     "       NEW MULTIPIERS   :  2\r\n"
                     "\r\n"
                     "       STATION TOGETHER\r\n"
                     "       NR OF QSO        :  5\r\n"
                     "       TOTAL POINTS     :  4\r\n"
                     "       TOTAL MULTIPIERS :  3\r\n"
                     "       CLAIMED SCORE    :  12\r\n"),
            std::string::npos)
      << fil;
  // The QSO pages: the position at the end of each line.
  std::vector<std::string> calls;
  // QSO lines are told from the other indented lines by the position name at their end. The call
  // is read from offset 28, six characters wide, so shorter calls keep their padding, as in "LA1X
  // ".
  for (const std::string& line : linesStartingWith(fil, " "))
    if (line.ends_with("  RUN") || line.ends_with("  MULT"))
      calls.push_back(line.substr(line.rfind(' ') + 1) + " " + line.substr(28, 6));
  EXPECT_EQ(calls, (std::vector<std::string>{"RUN OH1AA ", "MULT LA1X  ", "RUN OZ1ABC",
                                             "MULT OH1AA ", "RUN SM5AB "}));
}

// The check list takes the bands the other positions worked.
TEST_F(StationEntryFixture, CheckListHasEveryBandOfTheStation) {
  const std::string fil = kalmo::printedLogText(view(), emptyLogDetails(), f.fake.clock.now());
  // RUN worked 20 m only, so the 40 m and 80 m headings can come only from MULT's QSOs.
  for (std::string_view band : {" PASMO 20 m :", " PASMO 40 m :", " PASMO 80 m :"})
    EXPECT_NE(fil.find(band), std::string::npos) << band;
}

}  // namespace
}  // namespace outputs_test
