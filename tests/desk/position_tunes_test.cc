// The station's positions on the band map: what each says is checked,
// shown while fresh and on the air, and said again on change (not more
// than once a second) and each minute.
#include "desk/position_tunes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalmo {
namespace {

constexpr uint64_t kNow = 1'767'600'000'000'000;
constexpr uint64_t kSecond = 1'000'000;

std::string tune(int64_t hz, const std::string& call, uint64_t takenUs = kNow) {
  return encodeTune({hz, call, takenUs});
}

TEST(PositionTunes, ShowsTheFreshTunesOfABandByFrequency) {
  PositionTunes tunes;
  EXPECT_TRUE(tunes.take("RUN", tune(14'025'000, "SM5ABC")));
  EXPECT_TRUE(tunes.take("MULT", tune(14'010'000, "")));
  EXPECT_TRUE(tunes.take("M2", tune(7'010'000, "OH2BH")));
  EXPECT_TRUE(tunes.take("M3", tune(0, "LA1A")));  // no radio: nowhere on the map
  using Shown = std::vector<ShownTune>;
  EXPECT_EQ(tunes.shown(Band::k20, kNow),
            (Shown{{"MULT", 14'010'000, ""}, {"RUN", 14'025'000, "SM5ABC"}}));
  EXPECT_EQ(tunes.shown(std::nullopt, kNow).size(), 3u);
  // Two minutes either way of this clock is fresh; beyond, not shown.
  EXPECT_EQ(tunes.shown(Band::k40, kNow + PositionTunes::kStaleUs).size(), 1u);
  EXPECT_TRUE(tunes.shown(Band::k40, kNow + PositionTunes::kStaleUs + 1).empty());
  EXPECT_TRUE(tunes.shown(Band::k40, kNow - PositionTunes::kStaleUs - 1).empty());
  // A newer word replaces the old; an empty one takes it away.
  const uint64_t before = tunes.version();
  EXPECT_TRUE(tunes.take("RUN", tune(14'026'000, "SM5ABD")));
  EXPECT_GT(tunes.version(), before);
  EXPECT_EQ(tunes.shown(Band::k20, kNow)[1], (ShownTune{"RUN", 14'026'000, "SM5ABD"}));
  EXPECT_TRUE(tunes.take("RUN", ""));
  EXPECT_EQ(tunes.shown(Band::k20, kNow), (Shown{{"MULT", 14'010'000, ""}}));
}

TEST(PositionTunes, ABadWordIsRefusedAndChangesNothing) {
  PositionTunes tunes;
  ASSERT_TRUE(tunes.take("RUN", tune(14'025'000, "SM5ABC")));
  const uint64_t version = tunes.version();
  for (const std::string& bad :
       {std::string("garbage"), tune(5'000'000, "SM5ABC"), tune(14'025'000, "SM5ABC").substr(0, 10),
        std::string("KT1 7 14025000 SM5\x1b")}) {
    EXPECT_FALSE(tunes.take("RUN", bad)) << bad;
  }
  EXPECT_EQ(tunes.version(), version);
  EXPECT_EQ(tunes.shown(Band::k20, kNow), (std::vector<ShownTune>{{"RUN", 14'025'000, "SM5ABC"}}));
  // The same word again is no change.
  EXPECT_TRUE(tunes.take("RUN", tune(14'025'000, "SM5ABC")));
  EXPECT_EQ(tunes.version(), version);
}

TEST(PositionTunes, APositionGoneLeavesTheMap) {
  PositionTunes tunes;
  tunes.take("RUN", tune(14'025'000, ""));
  tunes.take("MULT", tune(14'030'000, ""));
  tunes.forget({"RUN", "M2"});
  EXPECT_EQ(tunes.shown(Band::k20, kNow), (std::vector<ShownTune>{{"MULT", 14'030'000, ""}}));
  tunes.forget({});
  EXPECT_EQ(tunes.shown(Band::k20, kNow).size(), 1u);
}

TEST(TuneSender, SaysAChangeAtMostOnceASecondAndTheSameEachMinute) {
  TuneSender sender;
  EXPECT_EQ(sender.due(14'025'000, "SM5", kNow), tune(14'025'000, "SM5"));
  EXPECT_EQ(sender.due(14'025'000, "SM5", kNow + 1), std::nullopt);
  // Typed on within the second: said once the second is over, as it is then.
  EXPECT_EQ(sender.due(14'025'000, "SM5A", kNow + kSecond / 2), std::nullopt);
  EXPECT_EQ(sender.due(14'025'000, "SM5AB", kNow + kSecond),
            tune(14'025'000, "SM5AB", kNow + kSecond));
  EXPECT_EQ(sender.due(14'025'000, "SM5AB", kNow + 30 * kSecond), std::nullopt);
  EXPECT_EQ(sender.due(14'025'000, "SM5AB", kNow + 61 * kSecond),
            tune(14'025'000, "SM5AB", kNow + 61 * kSecond));
  // No radio, or one on no band of the contest: frequency 0; a pattern: no call.
  EXPECT_EQ(sender.due(std::nullopt, "SM5?B", kNow + 63 * kSecond),
            tune(0, "", kNow + 63 * kSecond));
  EXPECT_EQ(sender.due(5'000'000, "", kNow + 64 * kSecond), std::nullopt);
  // The clock set back: said at once, or the others would take it as old.
  EXPECT_EQ(sender.due(14'025'000, "", kNow), tune(14'025'000, "", kNow));
}

}  // namespace
}  // namespace kalmo
