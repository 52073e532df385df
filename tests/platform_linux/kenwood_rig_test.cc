// The hamlib rig on a serial line, against a Kenwood radio emulated on a
// pseudo-terminal (hamlib's TS-590S backend talks to it as to the radio):
// what the line brings, in the order it brings it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/linux/hamlib/hamlib_rig.h"
#include "support/kenwood_radio.h"
#include "support/rigctld.h"

namespace {

using platform::HamlibRig;
using platform::RigState;
using testing_support::KenwoodRadio;
using testing_support::Rigctld;
using Events = std::vector<KenwoodRadio::Event>;

platform::RigSettings kenwoodRig(const KenwoodRadio& radio) {
  platform::RigSettings s;
  s.model = 2031;
  s.device = radio.device();
  s.speed = 115200;
  s.pollMs = 50;
  return s;
}

// Waits (ten seconds at most) until the rig's state satisfies the condition
// at the moment it is read.
bool waitFor(const HamlibRig& rig, const std::function<bool(const RigState&)>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition(rig.state())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether a command at or after from starts with prefix.
bool sent(const Events& commands, size_t from, const std::string& prefix) {
  return std::any_of(
      commands.begin() + static_cast<std::ptrdiff_t>(std::min(from, commands.size())),
      commands.end(), [&](const KenwoodRadio::Event& e) { return e.text.starts_with(prefix); });
}

bool current(const RigState& s) {
  return s.current(std::chrono::steady_clock::now());
}

// Whatever the line does, a reading that stands for the radio now holds the
// frequency the radio is on: the VFO turned after the fault began is never
// read as current on the old frequency for long, and the reading stops
// counting before hamlib gives the radio up.
TEST(KenwoodRigTest, AReadingCountsOnlyWhileTheRadioAnswersInTime) {
  struct Case {
    const char* what;
    KenwoodRadio::Fault fault;
    std::chrono::milliseconds delay;
  };
  for (const Case& c :
       {Case{"silent", KenwoodRadio::Fault::kSilent, {}},
        Case{"garbage", KenwoodRadio::Fault::kGarbage, {}},
        Case{"answers after 2 s", KenwoodRadio::Fault::kNone, std::chrono::milliseconds(2000)}}) {
    SCOPED_TRACE(c.what);
    KenwoodRadio radio;
    HamlibRig rig(kenwoodRig(radio));
    ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return current(s) && s.frequencyHz; }));
    radio.setFault(c.fault);
    radio.setAnswerDelay(c.delay);
    radio.turnVfoA(7'012'500);
    ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return !current(s); }));
    // From here on, up to the radio given up or three seconds: never current
    // on a frequency the radio has left.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until && rig.state().answering) {
      const RigState s = rig.state();
      if (current(s)) EXPECT_EQ(s.frequencyHz, 7'012'500);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A radio that answers again lets the rig close at once.
    radio.setFault(KenwoodRadio::Fault::kNone);
    radio.setAnswerDelay({});
  }
}

// Morse goes to the radio a piece at a time between the polls: a tune and
// PTT asked for after many pieces reach the radio before the last piece,
// and the frequency is read meanwhile.
TEST(KenwoodRigTest, TuneAndPttDoNotWaitForTheMorse) {
  KenwoodRadio radio;
  HamlibRig rig(kenwoodRig(radio));
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return current(s); }));
  // Each piece takes longer than a poll period.
  radio.setAnswerDelay(std::chrono::milliseconds(30));
  const size_t from = radio.commands().size();
  for (char c : std::string("CQTESTDESM")) rig.sendMorse(std::string(1, c));
  rig.tune(14'025'000, platform::RigMode::kCw);
  rig.setPtt(true);
  ASSERT_TRUE(radio.waitForCommands([](const Events& commands) {
    return std::count_if(commands.begin(), commands.end(), [](const KenwoodRadio::Event& e) {
             return e.text.starts_with("KY ");
           }) == 10;
  }));
  const Events commands = radio.commands();
  auto position = [&](const std::string& prefix, bool last = false) {
    size_t at = std::string::npos;
    for (size_t i = from; i < commands.size(); ++i)
      if (commands[i].text.starts_with(prefix) && (last || at == std::string::npos)) at = i;
    return at;
  };
  const size_t lastPiece = position("KY ", true);
  EXPECT_LT(position("FA00014025000"), lastPiece);
  EXPECT_LT(position("TX"), lastPiece);
  // Readings between the first piece and the last.
  size_t reads = 0;
  for (size_t i = position("KY "); i < lastPiece; ++i) reads += commands[i].text == "FA";
  EXPECT_GT(reads, 0u);
  rig.setPtt(false);
}

// The Kenwood keyer is stopped by "KY0;", which hamlib itself lacks: the
// stop reaches the radio, and the pieces not yet sent never go.
TEST(KenwoodRigTest, AStopReachesTheRadioAndDropsThePiecesNotSent) {
  KenwoodRadio radio;
  HamlibRig rig(kenwoodRig(radio));
  EXPECT_TRUE(rig.stopsMorse());
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return current(s); }));
  const size_t from = radio.commands().size();
  for (char c : std::string("CQTESTDESM5ABCSM5ABC")) rig.sendMorse(std::string(1, c));
  ASSERT_TRUE(radio.waitForCommands([&](const Events& c) { return sent(c, from, "KY "); }));
  rig.stopMorse();
  ASSERT_TRUE(radio.waitForCommands([&](const Events& c) { return sent(c, from, "KY0"); }));
  rig.tune(7'020'000, platform::RigMode::kCw);  // the next command after the stop
  ASSERT_TRUE(
      radio.waitForCommands([&](const Events& c) { return sent(c, from, "FA00007020000"); }));
  const Events commands = radio.commands();
  const size_t pieces =
      std::count_if(commands.begin() + static_cast<std::ptrdiff_t>(from), commands.end(),
                    [](const KenwoodRadio::Event& e) { return e.text.starts_with("KY "); });
  EXPECT_LT(pieces, 20u);
}

}  // namespace

namespace {

// Split: the reading tells the transmit frequency (VFO B's) apart from the
// receive frequency, and not split again once the radio is back on one VFO.
TEST(KenwoodRigTest, ASplitReadingGivesTheTransmitFrequency) {
  KenwoodRadio radio;
  HamlibRig rig(kenwoodRig(radio));
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) {
    return current(s) && s.frequencyHz == 7'012'000 && s.transmitHz() == 7'012'000;
  }));
  const size_t from = radio.commands().size();
  radio.setSplit(7'025'000);
  EXPECT_TRUE(waitFor(rig, [](const RigState& s) {
    return current(s) && s.frequencyHz == 7'012'000 && s.transmitHz() == 7'025'000;
  }));
  // VFO B's frequency came from the radio, not from a memory of it.
  EXPECT_TRUE(sent(radio.commands(), from, "FB"));
  radio.setSplit(std::nullopt);
  EXPECT_TRUE(waitFor(rig, [](const RigState& s) {
    return current(s) && s.frequencyHz == 7'012'000 && s.transmitHz() == 7'012'000;
  }));
}

// Behind rigctld the stop is that of the radio rigctld drives, learnt from
// rigctld once connected: the TS-590S and the dummy have none, and a raw
// Kenwood stop does not pass rigctld.
TEST(KenwoodRigTest, BehindRigctldTheStopIsTheDrivenRadios) {
  if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    int model;
    bool onTheLine;  // rigctld drives the emulated line, else its dummy
    bool stops;
  };
  for (const Case& c : {Case{2031, true, false}, Case{1, false, false}}) {
    SCOPED_TRACE(c.model);
    KenwoodRadio radio;
    Rigctld rigctld(c.model, c.onTheLine ? radio.device() : std::string());
    platform::RigSettings s;
    s.model = 2;  // hamlib's network rig
    s.device = rigctld.address();
    s.pollMs = 50;
    HamlibRig rig(s);
    // Learnt on connecting, before the first reading is published.
    ASSERT_TRUE(waitFor(rig, [](const RigState& state) { return state.answering; }));
    EXPECT_EQ(rig.stopsMorse(), c.stops);
  }
}

// An Icom model on the Kenwood line: the radio never counts as answering,
// no frequency or PTT is taken from its replies, and nothing keys it.
TEST(KenwoodRigTest, AWrongModelOnTheLineIsNeverTakenForTheRadio) {
  KenwoodRadio radio;
  platform::RigSettings s = kenwoodRig(radio);
  s.model = 3073;  // IC-7300, CI-V
  HamlibRig rig(s);
  rig.setPtt(true);
  rig.tune(14'025'000, platform::RigMode::kCw);
  rig.sendMorse("CQ");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < until) {
    const RigState state = rig.state();
    EXPECT_FALSE(state.answering);
    EXPECT_FALSE(state.frequencyHz);
    EXPECT_FALSE(state.ptt);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(radio.transmitting());
  EXPECT_TRUE(radio.keyed().empty());
  EXPECT_EQ(radio.vfoA(), 7'012'000);
}

// The cable pulled mid-contest and plugged in again: the radio is not
// answering meanwhile and no reading counts, and once back it is found
// again on the frequency it is on now.
TEST(KenwoodRigTest, APulledCableIsReportedAndTheRadioFoundAgain) {
  KenwoodRadio radio;
  HamlibRig rig(kenwoodRig(radio));
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return current(s) && s.frequencyHz; }));
  radio.unplug();
  radio.turnVfoA(7'017'500);
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return !s.answering; }));
  EXPECT_FALSE(current(rig.state()));
  radio.plugIn();
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return current(s); }));
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return s.frequencyHz == 7'017'500; }));
}

}  // namespace
