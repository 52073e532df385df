// The band map of a station of several positions on the fake link: the
// spots of this position's sources go to the others, theirs come in and
// merge as local ones do and are not sent on, and each position's tune
// goes out and comes in, checked, and leaves with the position.
#include "desk/station_band_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "desk/band_map_window.h"
#include "logger_fixture.h"
#include "spots/band_map_messages.h"
#include "support/fake_rig.h"
#include "support/fake_spot_source.h"
#include "support/fake_station_link.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using platform::PositionMessage;

// The frequency is passed as text so that a test fixes its decimals: "14025.0" and "OH2BH" give
// "DX de SM5XYZ: 14025.0 OH2BH CQ 1200Z". The 1200Z is the same in each line; a shared spot's age
// is set by the time given to encodeSharedSpot.
std::string clusterLine(const std::string& khz, const std::string& call,
                        const std::string& spotter = "SM5XYZ") {
  return "DX de " + spotter + ": " + khz + " " + call + " CQ 1200Z";
}

// Microseconds of the real system clock, not of the fake platform's, so tests give message times
// as offsets from now and not as fixed values.
uint64_t utcNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

platform::StationLinkStatus::Position onAir(const std::string& name, bool air = true) {
  platform::StationLinkStatus::Position p;
  p.description.position = name;
  p.description.onAir = air;
  return p;
}

class StationBandMapTest : public LoggerTest {
 protected:
  void SetUp() override {
    allocate();
    logger.contestLoaded = true;
    logger.params.stationCall = "SM5XX";
    logger.desk.currentBand = Band::k20;
    auto link = std::make_unique<testing_support::FakeStationLink>("RUN");
    // The local link hides the member of the same name, hence this->link. The pointer is taken
    // before the move below hands ownership to the logger, and stays usable while the logger holds
    // that link.
    this->link = link.get();
    link->linkStatus.positions = {onAir("MULT"), onAir("RUN")};
    logger.station.link = std::move(link);
  }
  // Kept out of SetUp so that a test can also run a position with no spot source, where spots
  // stays null.
  void withSource() {
    logger.bandMap.openSource = [this](std::string_view) {
      auto source = std::make_unique<testing_support::FakeSpotSource>();
      spots = source.get();
      return source;
    };
    startSpots(logger);
  }
  // What this position sent under a leaf.
  std::vector<std::string> sent(std::string_view leaf) const {
    // The fake link's record of what was published is read from its beginning, so a count covers
    // the whole test so far, not just the latest poll.
    std::vector<std::string> payloads;
    for (const PositionMessage& m : link->publishedOwn)
      if (m.leaf == leaf) payloads.push_back(m.payload);
    return payloads;
  }
  // The poll makes the desk take the message before this returns, so a test can check the result
  // at once. It also runs the desk's other polling work, such as sending this position's tune.
  void receive(const std::string& position, std::string_view leaf, const std::string& payload) {
    link->deliver(PositionMessage{position, std::string(leaf), payload});
    pollSpots(logger);
  }

  testing_support::FakeStationLink* link = nullptr;
  testing_support::FakeSpotSource* spots = nullptr;
  testing_support::FakeRig rig;
};

TEST_F(StationBandMapTest, ThisPositionsSpotsGoToTheOthersAndTheirsComeInMerged) {
  withSource();
  startStationBandMap(logger);
  EXPECT_EQ(link->listened, (std::vector<std::string>{"tune", "spot"}));
  const std::string own = clusterLine("14025.0", "OH2BH");
  spots->line(own);
  // An ordinary cluster line from the same source must stay at home, which is why just one payload
  // is expected below.
  spots->line("To ALL de SM5XYZ: no spot");
  pollSpots(logger);
  const std::vector<std::string> shared = sent(kSharedSpotLeaf);
  ASSERT_EQ(shared.size(), 1u);
  const std::optional<SharedSpot> decoded = decodeSharedSpot(shared[0]);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->line, own);
  // The heard time must lie within the last minute. The subtraction is unsigned, so a time later
  // than now wraps to a huge number and fails as well.
  EXPECT_LE(utcNow() - decoded->heardUs, 60'000'000u);

  // The same station within 1 kHz heard at MULT is the same spot, spotted twice.
  receive("MULT", kSharedSpotLeaf,
          encodeSharedSpot(clusterLine("14025.4", "OH2BH", "DL1ABC"), utcNow()));
  receive("MULT", kSharedSpotLeaf, encodeSharedSpot(clusterLine("14040.0", "SM6AAA"), utcNow()));
  ASSERT_EQ(logger.bandMap.table().spots().size(), 2u);
  // Two spotters because the lines name different ones, SM5XYZ here and DL1ABC at MULT; the 0.4
  // kHz between them does not make a second spot.
  EXPECT_EQ(logger.bandMap.table().spots()[0].spotters.size(), 2u);
  EXPECT_EQ(logger.bandMap.table().spots()[1].call, "SM6AAA");
  // What came from the station is not sent on.
  EXPECT_EQ(sent(kSharedSpotLeaf).size(), 1u);
  // Older than the table keeps: left out, not counted as bad.
  receive("MULT", kSharedSpotLeaf,
          encodeSharedSpot(clusterLine("14050.0", "SM7AAA"), utcNow() - 31 * 60'000'000ull));
  EXPECT_EQ(logger.bandMap.table().spots().size(), 2u);
  EXPECT_EQ(logger.station.refused, 0u);
}

TEST_F(StationBandMapTest, APositionWithoutSourcesTakesTheStationsSpots) {
  startStationBandMap(logger);
  receive("MULT", kSharedSpotLeaf, encodeSharedSpot(clusterLine("14040.0", "SM6AAA"), utcNow()));
  ASSERT_EQ(logger.bandMap.table().spots().size(), 1u);
  EXPECT_TRUE(sent(kSharedSpotLeaf).empty());
}

TEST_F(StationBandMapTest, BadMessagesAreDroppedAndCountedWithTheLinks) {
  startStationBandMap(logger);
  // Each of the four fails for its own reason: a line that is no spot, a payload of 3000
  // characters, a control character in the call, and a frequency outside the bands.
  receive("MULT", kSharedSpotLeaf, "KS1 7 To ALL de SM5XYZ: hello");
  receive("MULT", kSharedSpotLeaf, std::string(3000, 'D'));
  receive("MULT", kTuneLeaf, "KT1 7 14025000 SM5\x1b[2J");
  receive("MULT", kTuneLeaf, encodeTune({5'000'000, "SM5ABC", utcNow()}));  // on no band
  EXPECT_EQ(logger.station.refused, 4u);
  EXPECT_TRUE(logger.bandMap.table().spots().empty());
  EXPECT_TRUE(logger.bandMap.tunes.shown(std::nullopt, utcNow()).empty());
}

TEST_F(StationBandMapTest, AFloodOfSpotsIsSharedAtABoundedRate) {
  withSource();
  startStationBandMap(logger);
  // No two lines are alike: frequency, digit and letter together repeat only after 3900 steps. At
  // i = 300 the frequency is 14000.0 again, but the call is SM0AO instead of SM0AA. The bound
  // therefore cannot be met by dropping repeats.
  for (int i = 0; i < 1000; ++i)
    spots->line(clusterLine(std::to_string(14000 + i % 300) + ".0",
                            "SM" + std::to_string(i % 10) + "A" + std::string(1, 'A' + i % 26)));
  pollSpots(logger);
  EXPECT_EQ(sent(kSharedSpotLeaf).size(), BandMap::kMaxSharedPerSecond);
}

TEST_F(StationBandMapTest, ThisPositionsTuneGoesOutAndTheOthersShowTillTheyAreGone) {
  startStationBandMap(logger);
  fake.platform.rig = &rig;
  rig.current.frequencyHz = 14'025'000;
  // The record at nextFreeIndex is the QSO still being entered, not yet logged; the tune takes its
  // call from there.
  logger.log[logger.log.nextFreeIndex].call.set("SM5ABC");
  pollSpots(logger);
  std::vector<std::string> tunes = sent(kTuneLeaf);
  ASSERT_EQ(tunes.size(), 1u);
  const std::optional<PositionTune> mine = decodeTune(tunes[0]);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->frequencyHz, 14'025'000);
  EXPECT_EQ(mine->call, "SM5ABC");

  receive("MULT", kTuneLeaf, encodeTune({14'030'000, "OH2BH", utcNow()}));
  // This position's own tune has gone out on the same band, yet the list holds just MULT's.
  EXPECT_EQ(logger.bandMap.tunes.shown(Band::k20, utcNow()),
            (std::vector<ShownTune>{{"MULT", 14'030'000, "OH2BH"}}));
  // MULT stays in the list of positions but is off the air. Its tune is only moments old, so it is
  // the departure and not age that removes it.
  link->linkStatus.positions = {onAir("MULT", false), onAir("RUN")};
  pollSpots(logger);
  EXPECT_TRUE(logger.bandMap.tunes.shown(Band::k20, utcNow()).empty());
}

// The map shows the others where their radios are, among the spots and
// the radio's line, in white; one whose word is stale, or gone, is not shown.
TEST_F(StationBandMapTest, TheWindowShowsTheOtherPositionsAmongTheSpots) {
  startStationBandMap(logger);
  fake.platform.rig = &rig;
  rig.current.frequencyHz = 14'027'000;
  receive("MULT", kSharedSpotLeaf, encodeSharedSpot(clusterLine("14025.0", "SM6AAA"), utcNow()));
  receive("MULT", kTuneLeaf, encodeTune({14'026'000, "OH2BH", utcNow()}));
  // A tune may come without a call; its row then ends after the frequency.
  receive("M2", kTuneLeaf, encodeTune({14'030'500, "", utcNow()}));
  receive("M3", kTuneLeaf, encodeTune({14'031'000, "LA1A", utcNow() - 3 * 60'000'000ull}));
  // M2 and M3 are listed only after their tunes arrived, so M2's must survive the polls made in
  // between. M3 is on the air too, which leaves age alone to hide it.
  link->linkStatus.positions = {onAir("M2"), onAir("M3"), onAir("MULT"), onAir("RUN")};
  pollSpots(logger);
  std::vector<std::pair<std::string, uint8_t>> rows;
  // The window can be seen only while it waits for a key, so its rows are copied just before the
  // read that returns Esc. Each read would add five more rows, so the comparison below also holds
  // the window to a single one.
  fake.keyboard.beforeRead = [&] {
    for (int y = 3; y <= 7; ++y) {
      std::string text = fake.screen.rowText(y, 3, 40);
      // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
      // erased. Such a row is recorded as empty with attribute 0, whatever its colour on the
      // screen.
      text.erase(text.find_last_not_of(' ') + 1);
      rows.emplace_back(text, text.empty() ? 0 : fake.screen.cell(5, y).attr);
    }
  };
  fake.keyboard.pushKey(ui::key::kEsc);
  showBandMapWindow(logger);
  using Rows = std::vector<std::pair<std::string, uint8_t>>;
  // Rows of all three kinds stand in one order of rising frequency. M3 at 14031.0 would have come
  // right after M2, so the empty fifth row shows that it was left out.
  EXPECT_EQ(rows, (Rows{{"14025.0 SM6AAA          0'", 0x0C},
                        {"MULT 14026.0 OH2BH", 0x0F},
                        {">14027.0 RADIO", 0x0E},
                        {"M2 14030.5", 0x0F},
                        {"", 0}}));  // not M3: its word is three minutes old
}

}  // namespace
}  // namespace kalmo
