// Alt-D on the entry line: the call typed goes to the first cluster that is
// logged in to as a spot at the radio's frequency, with the comment the
// window asks for; refused clearly without a call, a radio or a cluster.
#include "desk/spot_sending.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desk/band_map_window.h"
#include "logger_fixture.h"
#include "support/fake_rig.h"
#include "support/fake_spot_source.h"
#include "ui/ui.h"

namespace kalmo {
namespace {

using Sent = std::vector<std::pair<size_t, std::string>>;

// No source exists until startSpots calls the opener, so spots stays null before that and a test
// must call startSpots before it touches spots.
class SpotSendingTest : public LoggerTest {
 protected:
  void SetUp() override {
    allocate();
    logger.contestLoaded = true;
    logger.params.stationCall = "SM5XX";
    // The logger takes ownership of the source, and the raw pointer kept here lets a test set its
    // state and read what was sent. Positions in the name list are the indexes used later: 0 is
    // the skimmer, 1 and 2 the clusters.
    logger.bandMap.openSource = [this](std::string_view) {
      auto source = std::make_unique<testing_support::FakeSpotSource>(
          std::vector<std::string>{"SKIMMER 1", "CLUSTER 1", "CLUSTER 2"});
      spots = source.get();
      return source;
    };
    fake.platform.rig = &rig;
    rig.current.frequencyHz = 14'025'040;
    logger.desk.currentMode = Mode::kCw;
  }
  std::string statusLine() const { return fake.screen.rowText(kStatusRow); }
  // The keys are queued first because the comment window reads them inside sendSpot. An empty list
  // stands for a call refused before the window asks anything.
  void send(std::string_view call, std::vector<uint16_t> keys) {
    for (uint16_t k : keys) fake.keyboard.pushKey(k);
    sendSpot(logger, call);
  }

  testing_support::FakeSpotSource* spots = nullptr;
  testing_support::FakeRig rig;
};

TEST_F(SpotSendingTest, GoesToTheFirstClusterLoggedInToWithTheComment) {
  startSpots(logger);
  // Source 0 is logged in but is a skimmer, and source 1 is a cluster that is down, so the first
  // one fit to take the spot is index 2.
  spots->up = {true, false, true};
  send("OH2BH", {ui::key::kEnter});  // the mode, as the window offers it
  // Typing replaces the offered mode instead of adding to it: the comment becomes UP 5, not CWUP
  // 5.
  send("OH0/SM5ABC", {'U', 'P', ' ', '5', ui::key::kEnter});
  // Each pair is the source index and the line sent. The radio's 14'025'040 Hz goes out as
  // 14025.0, in kHz with one decimal.
  EXPECT_EQ(spots->sent, (Sent{{2, "DX 14025.0 OH2BH CW"}, {2, "DX 14025.0 OH0/SM5ABC UP 5"}}));
  EXPECT_NE(statusLine().find("SPOTS: OH0/SM5ABC SENT TO CLUSTER 2"), std::string::npos)
      << statusLine();
  EXPECT_EQ(logger.ui.openWindowCount(), 0u);
}

TEST_F(SpotSendingTest, RefusedClearlyWhenItCannotGo) {
  startSpots(logger);
  const struct {
    const char* name;
    std::string call;
    std::vector<bool> up;
    std::optional<int64_t> hz;
    std::vector<uint16_t> keys;
    const char* said;
  } cases[] = {
      {"no cluster logged in to",
       "OH2BH",
       {true, false, false},
       14'025'000,
       {ui::key::kEnter},
       "SPOTS: NO CLUSTER CONNECTED"},
      {"Esc", "OH2BH", {false, true, false}, 14'025'000, {ui::key::kEsc}, "SPOTS: NOTHING SENT"},
      {"no call", "", {false, true, false}, 14'025'000, {}, "SPOTS: NO CALL TO SPOT"},
      {"a pattern", "OH2?H", {false, true, false}, 14'025'000, {}, "SPOTS: NO CALL TO SPOT"},
      {"no radio frequency",
       "OH2BH",
       {false, true, false},
       std::nullopt,
       {},
       "SPOTS: NO RADIO FREQUENCY TO SPOT"},
      {"a radio on no band",
       "OH2BH",
       {false, true, false},
       5'000'000,
       {},
       "SPOTS: NO RADIO FREQUENCY TO SPOT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one logger and one set of sources, so login state and frequency are set anew
    // each time. The list of sent spots is not cleared, so a spot let through in one case fails
    // the later ones too.
    spots->up = c.up;
    rig.current.frequencyHz = c.hz;
    send(c.call, c.keys);
    EXPECT_TRUE(spots->sent.empty());
    EXPECT_NE(statusLine().find(c.said), std::string::npos) << statusLine();
  }
}

TEST_F(SpotSendingTest, WithoutSpotSourcesThereIsNoCluster) {
  // Call and radio frequency are both good here, and startSpots was not called, which leaves the
  // missing cluster as the reason to refuse.
  send("OH2BH", {});
  EXPECT_NE(statusLine().find("SPOTS: NO CLUSTER CONNECTED"), std::string::npos) << statusLine();
}

}  // namespace
}  // namespace kalmo
