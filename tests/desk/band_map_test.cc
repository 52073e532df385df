// The band map on the fake platform: the sources' news as status lines,
// spots classified against the station's QSOs as they are logged and
// wiped, the next spot by class and direction, the jump tuning the radio
// and never while the transmitter is on, the window with its colours, and
// the column beside the screen on a wide terminal.
#include "desk/band_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contest/contest_fixture.h"
#include "desk/band_map_column.h"
#include "desk/band_map_lines.h"
#include "desk/band_map_window.h"
#include "desk/keying_port_choice.h"
#include "desk/log_file.h"
#include "logger_fixture.h"
#include "platform/keyboard.h"
#include "support/fake_rig.h"
#include "support/fake_spot_source.h"

namespace kalmo {
namespace {

using platform::SpotEvent;
using Kind = SpotEvent::Kind;

// The frequency goes in as text in kHz and the mode is fixed to CW, so a spot built here tunes the
// radio to CW. The default spotter makes repeated lines come from one station; a second spotter
// for the same call has to be passed in.
std::string skimmerLine(const std::string& khz, const std::string& call,
                        const std::string& spotter = "SM5XYZ-#") {
  return "DX de " + spotter + ": " + khz + " " + call + " CW 20 dB 25 WPM CQ 1200Z";
}

// The number in an event is an index into names, so 0 reports as CLUSTER 1 and 1 as SKIMMER 1.
// Only the up and down events give status text; a line that is no spot is just counted.
TEST(BandMap, TakesSpotsCountsOtherLinesAndSaysWhenASourceGoesAndComes) {
  BandMap map;
  const std::vector<std::string> names{"CLUSTER 1", "SKIMMER 1"};
  const std::vector<std::string> status =
      map.take({{Kind::kUp, 0, {}},
                {Kind::kLine, 0, "Hello SM5XX, this is the node"},
                {Kind::kLine, 1, skimmerLine("14025.0", "OH2BH")},
                {Kind::kLine, 0, skimmerLine("14025.2", "OH2BH", "K1TTT-#")},
                {Kind::kDown, 1, {}}},
               names, 100);
  EXPECT_EQ(status, (std::vector<std::string>{"SPOTS: CLUSTER 1 UP", "SPOTS: SKIMMER 1 DOWN"}));
  EXPECT_EQ(map.otherLines(), 1u);
  // 14025.0 and 14025.2 are 200 Hz apart with the same call, so they must end as one spot that
  // keeps both spotters, not as two rows of the map.
  ASSERT_EQ(map.table().spots().size(), 1u);
  EXPECT_EQ(map.table().spots()[0].spotters.size(), 2u);
  // Aged out at a later turn.
  map.take({}, names, 100 + 31 * 60);
  // The last argument of take is a time in seconds: 100 + 31 * 60 is 1960, which is 31 minutes
  // after the spots came in. A call without events still has to drop old spots, or a quiet source
  // would leave them standing.
  EXPECT_TRUE(map.table().spots().empty());
}

// The scoring of a log of records, counted as the log reader counts it.
struct Station {
  // The capacity is set before allocateTables gets the log. Twenty places are ample, as the test
  // that uses this logs a single QSO.
  Station() {
    scoring.prefixTable = shippedPrefixTable();
    log.logCapacity = 20;
    allocateTables(log);
  }
  // The band is the record's padded field, hence "20 " with a blank. The index moves on before the
  // recount, because the walk stops below nextFreeIndex and the new QSO has to be inside it.
  void logQso(const std::string& call, std::string_view band) {
    log[log.nextFreeIndex] = testing_support::qsoRecord(log.nextFreeIndex, call, {.band = band});
    ++log.nextFreeIndex;
    recount();
  }
  // Counts the whole log from cleared counters, so that a QSO wiped since the last count leaves
  // nothing behind in the scoring.
  void recount() {
    scoring.clearCounters();
    countLog(scoring, log, Location::kEurope);
  }
  // The walk holds a pointer to this Station and reads the log when it is called, so it must not
  // outlive the object. Records start at index 1, and a wiped one is still handed to note.
  StationQsoWalk walk() const {
    return [this](const std::function<void(const QsoRecord&)>& note) {
      for (int i = 1; i < log.nextFreeIndex; ++i) note(log[i]);
    };
  }
  ScoringState scoring;
  LogTable log;
};

// Flattens the map's rows to call and class in the order the map gives them. The call is copied
// out through row.spot, so the result does not lean on the rows afterwards. No band means the
// spots of every band.
std::vector<std::pair<std::string, SpotClass>> classes(const BandMap& map, const Station& s,
                                                       std::optional<Band> band) {
  std::vector<std::pair<std::string, SpotClass>> result;
  for (const BandMapRow& row : map.rows(band, s.scoring, Location::kEurope, s.walk()))
    result.emplace_back(row.spot->call, row.spotClass);
  return result;
}

// A spot's class is worked out from the scoring at the moment of asking, not kept with the spot:
// the same four spots are asked about before a QSO, after it and after its wipe.
TEST(BandMap, ClassesFollowTheQsosLoggedAndWiped) {
  BandMap map;
  // The 20 m spots go in as 14025, 14030, 14010 and are expected back as 14010, 14025, 14030, so
  // the order of the rows comes from the frequency and not from the arrival.
  map.take({{Kind::kLine, 0, skimmerLine("14025.0", "SM5ABC")},
            {Kind::kLine, 0, skimmerLine("14030.0", "SM5XYZ")},
            {Kind::kLine, 0, skimmerLine("14010.0", "DL1ABC")},
            {Kind::kLine, 0, skimmerLine("7010.0", "SM5ABC")}},
           {"CLUSTER 1"}, 0);
  Station station;
  using Classes = std::vector<std::pair<std::string, SpotClass>>;
  EXPECT_EQ(classes(map, station, Band::k20), (Classes{{"DL1ABC", SpotClass::kNoCount},
                                                       {"SM5ABC", SpotClass::kMultiplier},
                                                       {"SM5XYZ", SpotClass::kMultiplier}}));
  // One QSO changes two spots: SM5ABC becomes a dupe, and SM5XYZ falls from multiplier to points
  // because the multiplier the two share is now worked. On 40 m SM5ABC is still a multiplier,
  // since both dupes and multipliers go by band.
  station.logQso("SM5ABC", "20 ");
  EXPECT_EQ(classes(map, station, Band::k20), (Classes{{"DL1ABC", SpotClass::kNoCount},
                                                       {"SM5ABC", SpotClass::kDupe},
                                                       {"SM5XYZ", SpotClass::kPoints}}));
  EXPECT_EQ(classes(map, station, Band::k40), (Classes{{"SM5ABC", SpotClass::kMultiplier}}));
  EXPECT_EQ(classes(map, station, std::nullopt).size(), 4u);
  // Wiping leaves nextFreeIndex where it is, so the walk still passes the empty record and the map
  // must not take it for a QSO. The recount is needed as well, or the counters would still hold
  // the multiplier.
  station.log[1].wipe();
  station.recount();
  EXPECT_EQ(classes(map, station, Band::k20), (Classes{{"DL1ABC", SpotClass::kNoCount},
                                                       {"SM5ABC", SpotClass::kMultiplier},
                                                       {"SM5XYZ", SpotClass::kMultiplier}}));
}

// One jump: where the radio stands, which way to go, and the call that must be found.
struct NextCase {
  const char* name;
  int64_t fromHz;
  bool higher;
  const char* expected;  // nullptr: none
};

class NextSpotTest : public testing::TestWithParam<NextCase> {};

// A multiplier in the chosen direction wins over a nearer spot worth only points; points are taken
// when no multiplier lies that way, and dupes are passed over.
TEST_P(NextSpotTest, GoesToTheNearestMultiplierThenPoints) {
  // The rows below hold pointers into this array, so it has to live as long as they do.
  const Spot spots[] = {{"K1A", 14010000},
                        {"K2A", 14020000},
                        {"K3A", 14030000},
                        {"K4A", 14040000},
                        {"K5A", 14050000}};
  const std::vector<BandMapRow> rows{{&spots[0], Band::k20, SpotClass::kPoints},
                                     {&spots[1], Band::k20, SpotClass::kMultiplier},
                                     {&spots[2], Band::k20, SpotClass::kPoints},
                                     {&spots[3], Band::k20, SpotClass::kDupe},
                                     {&spots[4], Band::k20, SpotClass::kMultiplier}};
  const NextCase& c = GetParam();
  const BandMapRow* next = nextSpot(rows, c.fromHz, c.higher);
  if (c.expected == nullptr) {
    EXPECT_EQ(next, nullptr);
    return;
  }
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->spot->call, c.expected);
}

// From 14025000 upwards K3A is nearest but gives only points and K4A is a dupe, so K5A at 14050000
// is taken. The comparison with the radio's frequency is strict: from 14020000 downwards K2A
// itself is left out, and from 14050000 upwards nothing remains.
INSTANTIATE_TEST_SUITE_P(
    Directions, NextSpotTest,
    testing::Values(NextCase{"HigherTheNearestMultiplierPastPoints", 14025000, true, "K5A"},
                    NextCase{"HigherFromBelowAll", 0, true, "K2A"},
                    NextCase{"LowerTheNearestMultiplier", 14060000, false, "K5A"},
                    NextCase{"LowerPointsWhenNoMultiplierThatWay", 14015000, false, "K1A"},
                    NextCase{"NotTheSpotTheRadioIsOn", 14020000, false, "K1A"},
                    NextCase{"NoneAbove", 14050000, true, nullptr},
                    NextCase{"NoneBelow", 14010000, false, nullptr}),
    [](const testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

// A logger on 20 m with one fake source, and three spots already taken into the map: DL1ABC at
// 14010.0, SM5ABC at 14025.0 and OH2BH at 14030.0. A test that wants other news puts it in through
// spots.
class BandMapDeskTest : public LoggerTest {
 protected:
  // The order matters: the station's call and openSource must be in place before startSpots, which
  // opens the source with that call. The lines only reach the map with the pollSpots at the end.
  void SetUp() override {
    allocate();
    logger.contestLoaded = true;
    logger.params.stationCall = "SM5XX";
    logger.desk.currentBand = Band::k20;
    // The logger gets ownership of the source; the fixture keeps a plain pointer to feed it, good
    // only while the logger holds the source.
    logger.bandMap.openSource = [this](std::string_view call) {
      openedWith = std::string(call);
      auto source = std::make_unique<testing_support::FakeSpotSource>();
      spots = source.get();
      return source;
    };
    startSpots(logger);
    spots->line(skimmerLine("14025.0", "SM5ABC"));
    // This spot carries usb in its comment and the other two CW, which gives the jump test both
    // modes to tell apart.
    spots->line("DX de OH1AA: 14030.0 OH2BH usb 1200Z");
    spots->line(skimmerLine("14010.0", "DL1ABC"));
    pollSpots(logger);
  }
  std::string statusLine() const { return fake.screen.rowText(kStatusRow); }

  testing_support::FakeSpotSource* spots = nullptr;
  std::string openedWith;
  // Not connected by SetUp: a test that wants a radio points fake.platform.rig at it, and the
  // others run without one.
  testing_support::FakeRig rig;
};

// The key wait runs its idle hook when something wakes it. An event merely put in the queue is
// therefore not seen, while one handed over with deliver wakes the wait and shows up before the
// key is returned.
TEST_F(BandMapDeskTest, TheSourcesOpenWithTheContestsCallAndWakeTheKeyWait) {
  EXPECT_EQ(openedWith, "SM5XX");
  EXPECT_EQ(logger.bandMap.table().spots().size(), 3u);
  fake.keyboard.idle = [this] { pollSpots(logger); };
  fake.keyboard.pushKey('X');
  logger.ui.readKeyCode();  // the wakes of the spots above
  // Put in without telling: the key wait has no reason to look.
  spots->incoming.push_back({Kind::kDown, 0, {}});
  fake.keyboard.pushKey('X');
  logger.ui.readKeyCode();
  EXPECT_EQ(statusLine().find("SPOTS:"), std::string::npos) << statusLine();
  // Told by the source: the wait takes it at once.
  spots->deliver({Kind::kUp, 0, {}});
  fake.keyboard.pushKey('X');
  logger.ui.readKeyCode();
  EXPECT_NE(statusLine().find("SPOTS: CLUSTER 1 UP"), std::string::npos) << statusLine();
}

// Each piece of news fills the whole status line: nothing of a longer one
// stays beside a shorter one.
TEST_F(BandMapDeskTest, TheSourcesNewsFillsTheStatusLine) {
  // The part compared is 48 cells: one blank, the text, and blanks up to 47. For DOWN the text is
  // 21 characters and 26 blanks follow, for UP it is 19 and 28, so a leftover N of the longer news
  // would fail the comparison. The text must not exceed 47 characters, since the count of blanks
  // is unsigned.
  auto shown = [&] { return statusLine().substr(13, 48); };
  auto line = [](std::string text) { return " " + text + std::string(47 - text.size(), ' '); };
  spots->deliver({Kind::kDown, 0, {}});
  pollSpots(logger);
  EXPECT_EQ(shown(), line("SPOTS: CLUSTER 1 DOWN"));
  spots->deliver({Kind::kUp, 0, {}});
  pollSpots(logger);
  EXPECT_EQ(shown(), line("SPOTS: CLUSTER 1 UP"));
}

// The jump starts from the frequency the radio reports, which is set by hand before each step. At
// 14025000 the radio is on SM5ABC, so the next one up is OH2BH.
TEST_F(BandMapDeskTest, TheJumpTunesTheRadioInTheSpotsModeAndGivesTheCall) {
  fake.platform.rig = &rig;
  rig.current.frequencyHz = 14020000;
  EXPECT_EQ(goToNextSpot(logger, true), "SM5ABC");
  rig.current.frequencyHz = 14025000;
  EXPECT_EQ(goToNextSpot(logger, true), "OH2BH");
  using Tune = testing_support::FakeRig::Tune;
  // The mode comes from the spot: CW from the skimmer's line, SSB from the usb in the other. The
  // list also shows that each jump tuned the radio exactly once.
  EXPECT_EQ(rig.tunes, (std::vector<Tune>{{14025000, platform::RigMode::kCw},
                                          {14030000, platform::RigMode::kSsb}}));
  // OH2BH at 14030000 is the highest spot of the band, so there is nowhere to go: no call comes
  // back and the status line tells why.
  rig.current.frequencyHz = 14030000;
  EXPECT_EQ(goToNextSpot(logger, true), std::nullopt);  // DL1ABC does not count
  EXPECT_NE(statusLine().find("SPOTS: NONE ABOVE"), std::string::npos) << statusLine();
}

// With no radio to ask, each jump goes on from the spot taken last. The first one up passes DL1ABC
// at 14010.0, which does not count, and gives SM5ABC.
TEST_F(BandMapDeskTest, WithoutARadioTheCallIsTakenFromSpotToSpot) {
  EXPECT_EQ(goToNextSpot(logger, true), "SM5ABC");
  EXPECT_EQ(goToNextSpot(logger, true), "OH2BH");
  EXPECT_EQ(goToNextSpot(logger, false), "SM5ABC");
}

TEST_F(BandMapDeskTest, NoJumpWhileTheTransmitterIsOn) {
  fake.platform.rig = &rig;
  rig.current.frequencyHz = 14020000;
  fake.ports.com[0].device = "/dev/ttyUSB0";
  // The device and the port number belong together: setUpKeyingPort has to find COM1, or the keyer
  // would have no line to key.
  logger.params.keyingPort = 0x3F8 + 4;
  ASSERT_EQ(setUpKeyingPort(logger), "COM1");
  logger.keyer.appendToSendBuffer("CQ TEST");
  // Text in the buffer does not yet put the transmitter on; it takes a tick. The assertion after
  // it makes sure the refusal below is tested while really sending, as from 14020000 a jump would
  // otherwise go to SM5ABC.
  logger.keyer.keyerTick();
  ASSERT_TRUE(logger.keyer.transmitting());
  EXPECT_EQ(goToNextSpot(logger, true), std::nullopt);
  EXPECT_TRUE(rig.tunes.empty());
  EXPECT_NE(statusLine().find("SPOTS: NOT WHILE SENDING"), std::string::npos) << statusLine();
}

TEST_F(BandMapDeskTest, TheWindowShowsTheBandsSpotsInTheirColoursAndTheRadio) {
  fake.platform.rig = &rig;
  rig.current.frequencyHz = 14027000;
  logger.log[1] = qso(1, "SM5ABC");
  logger.log.nextFreeIndex = 2;
  countLog(logger.scoring, logger.log, logger.params.location);
  std::vector<std::vector<std::pair<std::string, uint8_t>>> seen;
  // Runs ahead of each key read while the window is open, so the first picture is the window as it
  // opened and the second is the one after A. Esc closes it and gives no third.
  fake.keyboard.beforeRead = [&] {
    std::vector<std::pair<std::string, uint8_t>> rows;
    for (int y = 3; y <= 6; ++y) {
      std::string text = fake.screen.rowText(y, 3, 40);
      // On a row of blanks nothing is found, and npos + 1 is 0, so the whole text is erased and an
      // empty string remains.
      text.erase(text.find_last_not_of(' ') + 1);
      rows.emplace_back(text, fake.screen.cell(5, y).attr);
    }
    seen.push_back(rows);
  };
  fake.keyboard.pushKey('A');
  fake.keyboard.pushKey(ui::key::kEsc);
  showBandMapWindow(logger);
  ASSERT_EQ(seen.size(), 2u);
  using Rows = std::vector<std::pair<std::string, uint8_t>>;
  // The radio at 14027.0 gets a row of its own between its neighbours. The colours follow the
  // class: 0x03 for no count, 0x08 for the dupe just logged, 0x0C for a multiplier, 0x0E for the
  // radio.
  EXPECT_EQ(seen[0], (Rows{{"14010.0 DL1ABC          0'", 0x03},
                           {"14025.0 SM5ABC          0'", 0x08},
                           {">14027.0 RADIO", 0x0E},
                           {"14030.0 OH2BH           0'", 0x0C}}));
  // A switches to all bands, which puts the band in front of the frequency.
  EXPECT_EQ(seen[1][0],
            std::make_pair(std::string("20  14010.0 DL1ABC          0'"), uint8_t{0x03}));
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

// The side column's rows after its edge: the text and the attribute of
// their first cell.
using ColumnRows = std::vector<std::pair<std::string, uint8_t>>;
// Reading starts at column 2 because column 1 is the edge. Trailing blanks are cut, so an unused
// row comes out as an empty text with the colour of its blank cells.
ColumnRows columnRows(const platform::SideColumn& side, int from, int to) {
  ColumnRows rows;
  for (int y = from; y <= to; ++y) {
    std::string text;
    for (int x = 2; x <= side.width(); ++x) text += static_cast<char>(side.cell(x, y).ch);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.emplace_back(text, side.cell(2, y).attr);
  }
  return rows;
}

// Each step changes one thing and polls once. The column must show the change at that poll,
// whether it comes from the room beside the screen, the log or the choice of bands.
TEST_F(BandMapDeskTest, TheColumnShowsTheBandsMapBesideTheScreenAndFollowsTheLog) {
  fake.platform.rig = &rig;
  rig.current.frequencyHz = 14027000;
  platform::SideColumn& side = fake.screen.side();
  pollSpots(logger);
  EXPECT_EQ(side.width(), 0);  // no room beside the screen: nothing drawn
  side.resize(40, 25);
  pollSpots(logger);
  EXPECT_EQ(columnRows(side, 1, 6), (ColumnRows{{"BAND MAP 20 M", 0x0B},
                                                {"14010.0 DL1ABC          0'", 0x03},
                                                {"14025.0 SM5ABC          0'", 0x0C},
                                                {">14027.0 RADIO", 0x0E},
                                                {"14030.0 OH2BH           0'", 0x0C},
                                                {"", 0x07}}));
  // The legend sits on the last row, whatever the number of spots. Only its first word is looked
  // at for colour, and MULT has that of the multipliers above.
  EXPECT_EQ(columnRows(side, 25, 25), (ColumnRows{{"MULT POINTS DUPE NO COUNT", 0x0C}}));
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(side.cell(1, y).ch, 0xB3) << y;
  // The screen itself is not touched.
  EXPECT_EQ(fake.screen.rowText(3).find("14010.0"), std::string::npos);

  // SM5ABC logged (as the entry cycle stores it): a dupe at the next turn.
  logger.log[1] = qso(1, "SM5ABC");
  logger.log.nextFreeIndex = 2;
  countLog(logger.scoring, logger.log, logger.params.location);
  storeQso(logger, 1);
  pollSpots(logger);
  EXPECT_EQ(columnRows(side, 3, 3), (ColumnRows{{"14025.0 SM5ABC          0'", 0x08}}));
  // Wiped: a multiplier again.
  logger.log[1].wipe();
  // The counters are cleared before the count, so that the wiped QSO's multiplier is free again
  // and SM5ABC goes back from 0x08 to 0x0C.
  logger.scoring.clearCounters();
  countLog(logger.scoring, logger.log, logger.params.location);
  storeRescoring(logger, 1);
  pollSpots(logger);
  EXPECT_EQ(columnRows(side, 3, 3), (ColumnRows{{"14025.0 SM5ABC          0'", 0x0C}}));

  // Every band, as the window's A leaves it: the band before each spot.
  logger.bandMapScreen.allBands = true;
  pollSpots(logger);
  EXPECT_EQ(columnRows(side, 1, 2),
            (ColumnRows{{"BAND MAP ALL BANDS", 0x0B}, {"20  14010.0 DL1ABC          0'", 0x03}}));
}

// The time is passed in, so the test decides to the millisecond when a drawing is due. A '#'
// placed in an empty cell tells whether one took place: it survives if not and turns blank if so.
TEST_F(BandMapDeskTest, TheColumnIsDrawnAgainOnlyWhenWhatItShowsChanged) {
  platform::SideColumn& side = fake.screen.side();
  side.resize(40, 25);
  int64_t ms = 1000;
  showBandMapColumn(logger, ms);
  // A cell changed behind the map's back stays as it is while nothing the
  // map shows changes.
  side.setCell(20, 10, {'#', 0x4F});
  showBandMapColumn(logger, ms += 10);
  // A full interval has passed and the mark still stands: time alone is no reason to draw.
  showBandMapColumn(logger, ms += kBandMapFollowMs);
  EXPECT_EQ(side.cell(20, 10).ch, '#');
  // New spots: drawn again, but no sooner than kBandMapFollowMs after the
  // last drawing, so that a flood costs a few drawings a second.
  side.setCell(20, 10, {'#', 0x4F});
  spots->line(skimmerLine("14040.0", "SM6XYZ"));
  // Takes the spots into the map without pollSpots, so that the drawing happens only in the call
  // below, at the test's own time.
  logger.bandMap.takeEvents(steadySeconds());
  showBandMapColumn(logger, ms);
  EXPECT_EQ(side.cell(20, 10).ch, ' ');
  spots->line(skimmerLine("14045.0", "SM7XYZ"));
  logger.bandMap.takeEvents(steadySeconds());
  side.setCell(20, 10, {'#', 0x4F});
  // One millisecond short of the interval since the last drawing, so the new spot has to wait; the
  // next call, one millisecond later, is exactly on it and draws.
  showBandMapColumn(logger, ms += kBandMapFollowMs - 1);
  EXPECT_EQ(side.cell(20, 10).ch, '#');
  showBandMapColumn(logger, ms += 1);
  EXPECT_EQ(side.cell(20, 10).ch, ' ');
  EXPECT_EQ(columnRows(side, 5, 6), (ColumnRows{{"14040.0 SM6XYZ          0'", 0x0C},
                                                {"14045.0 SM7XYZ          0'", 0x0C}}));
  // A band change and a new size at once.
  side.setCell(20, 10, {'#', 0x4F});
  logger.desk.currentBand = Band::k40;
  // Only a millisecond after the last drawing: a new band does not wait for the interval, nor does
  // the new size below. The spots are all on 20 m, which leaves 40 m empty.
  showBandMapColumn(logger, ms += 1);
  EXPECT_EQ(columnRows(side, 1, 2), (ColumnRows{{"BAND MAP 40 M", 0x0B}, {" NO SPOTS", 0x07}}));
  side.resize(40, 30);
  showBandMapColumn(logger, ms += 1);
  EXPECT_EQ(columnRows(side, 30, 30), (ColumnRows{{"MULT POINTS DUPE NO COUNT", 0x0C}}));
}

struct NarrowCase {
  const char* name;
  int width;
  ColumnRows rows;  // rows 2, 3 and the last two
};

class BandMapNarrowColumnTest : public BandMapDeskTest,
                                public testing::WithParamInterface<NarrowCase> {};

// The edge takes one column, so a width of 20 leaves 19 cells for text. The legend of 25
// characters no longer fits there and wraps, growing upwards from the last row.
TEST_P(BandMapNarrowColumnTest, TheCallTakesWhatIsLeftAndTheLegendWraps) {
  platform::SideColumn& side = fake.screen.side();
  side.resize(GetParam().width, 30);
  pollSpots(logger);
  ColumnRows rows = columnRows(side, 2, 3);
  for (auto& row : columnRows(side, 29, 30)) rows.push_back(row);
  EXPECT_EQ(rows, GetParam().rows);
}

// At width 20 a row is filled exactly, with the age at its end. At 12 there are 11 cells: the
// frequency and a blank take 8, the call keeps 3 and the age is gone. At 2 a single character is
// left of each row and of each legend word.
INSTANTIATE_TEST_SUITE_P(
    Widths, BandMapNarrowColumnTest,
    testing::Values(
        NarrowCase{"Twenty",
                   20,
                   {{"14010.0 DL1ABC   0'", 0x03},
                    {"14025.0 SM5ABC   0'", 0x0C},
                    {"MULT POINTS DUPE", 0x0C},
                    {"NO COUNT", 0x03}}},
        NarrowCase{
            "Twelve",
            12,
            {{"14010.0 DL1", 0x03}, {"14025.0 SM5", 0x0C}, {"DUPE", 0x08}, {"NO COUNT", 0x03}}},
        NarrowCase{"Two", 2, {{"1", 0x03}, {"1", 0x0C}, {"D", 0x08}, {"N", 0x03}}}),
    [](const testing::TestParamInfo<NarrowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalmo
