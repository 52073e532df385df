// The hamlib rig against hamlib's own rigctld with its dummy radio, on a free
// loopback port: what the radio says reaches the state, the commands reach
// the radio, and a radio that goes away is reported and found again.
#include "platform/linux/hamlib/hamlib_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/config.h"
#include "support/rigctld.h"

namespace {

using platform::HamlibRig;
using platform::RigMode;
using platform::RigState;
using testing_support::Rigctld;
using testing_support::RigctldStandIn;

// Model 2 is hamlib's network rig, which talks to rigctld at the address. Polling every 20 ms
// keeps the waits short.
platform::RigSettings networkRig(const std::string& address) {
  platform::RigSettings s;
  s.model = 2;
  s.device = address;
  s.pollMs = 20;
  return s;
}

// Waits (ten seconds at most) until the rig's state satisfies the condition.
RigState waitFor(const HamlibRig& rig, const std::function<bool(const RigState&)>& condition) {
  // Running out of time is no failure here: the last state comes back either way, so callers check
  // it again.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  RigState s = rig.state();
  while (!condition(s) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    s = rig.state();
  }
  return s;
}

// Each test gets a fresh rigctld, or is skipped where there is none; a rig in a test body is
// closed before rigctld_ goes.
class HamlibRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = Rigctld::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
    rigctld_ = std::make_unique<Rigctld>();
  }
  std::unique_ptr<Rigctld> rigctld_;
};

TEST_F(HamlibRigTest, FollowsTheRadiosFrequencyAndMode) {
  HamlibRig rig(networkRig(rigctld_->address()));
  struct Case {
    const char* frequency;
    const char* mode;
    int64_t hz;
    RigMode expected;
  };
  // Several radio modes fall into one of the rig's: CW and CWR give kCw, both sidebands and PKTUSB
  // give kSsb, and FM gives kOther. The 0 sent after the mode asks for its usual passband.
  for (const Case& c :
       {Case{"7012300", "CW", 7012300, RigMode::kCw}, Case{"3520000", "CWR", 3520000, RigMode::kCw},
        Case{"14250000", "USB", 14250000, RigMode::kSsb},
        Case{"3750000", "LSB", 3750000, RigMode::kSsb},
        Case{"14070000", "PKTUSB", 14070000, RigMode::kSsb},
        Case{"145500000", "FM", 145500000, RigMode::kOther}}) {
    rigctld_->rigctl(std::string("F ") + c.frequency + " M " + c.mode + " 0");
    // Waits for both fields, since one may change before the other.
    RigState s = waitFor(
        rig, [&](const RigState& s) { return s.frequencyHz == c.hz && s.mode == c.expected; });
    EXPECT_TRUE(s.answering) << c.mode;
    EXPECT_EQ(s.frequencyHz, c.hz) << c.mode;
    EXPECT_EQ(s.mode, c.expected) << c.mode;
  }
}

// rigctld passes the radio's split on: the transmit frequency while it
// works split, the receive frequency's once it is back on one VFO.
TEST_F(HamlibRigTest, FollowsTheRadiosSplit) {
  HamlibRig rig(networkRig(rigctld_->address()));
  rigctld_->rigctl("F 7012000 S 1 VFOB I 7025000");
  RigState s = waitFor(rig, [](const RigState& s) { return s.transmitHz() == 7'025'000; });
  EXPECT_EQ(s.frequencyHz, 7'012'000);
  EXPECT_EQ(s.transmitHz(), 7'025'000);
  rigctld_->rigctl("S 0 VFOA");
  s = waitFor(rig, [](const RigState& s) { return s.transmitHz() == 7'012'000; });
  EXPECT_FALSE(s.splitHz);
  EXPECT_EQ(s.transmitHz(), 7'012'000);
}

TEST_F(HamlibRigTest, TunesTheRadioAndSwitchesItsPtt) {
  HamlibRig rig(networkRig(rigctld_->address()));
  // Commands given before the radio answers are dropped, not sent late.
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return s.answering; }).answering);
  struct Case {
    int64_t hz;
    RigMode mode;
    const char* radioMode;
  };
  // kSsb leaves the sideband to the frequency: 3700000 gives LSB, 21300000 gives USB.
  for (const Case& c : {Case{14025000, RigMode::kCw, "CW"}, Case{3700000, RigMode::kSsb, "LSB"},
                        Case{21300000, RigMode::kSsb, "USB"}, Case{7012300, RigMode::kCw, "CW"}}) {
    rig.tune(c.hz, c.mode);
    // Only the frequency is waited for, so the mode must be in the radio by the time the state
    // shows the new frequency.
    RigState s = waitFor(rig, [&](const RigState& s) { return s.frequencyHz == c.hz; });
    EXPECT_EQ(s.frequencyHz, c.hz);
    // rigctld is asked directly, so that the rig's own state does not vouch for itself.
    EXPECT_EQ(rigctld_->rigctl("f"), std::to_string(c.hz));
    // The answer to m is the mode and then the passband on a second line, which is cut off.
    EXPECT_EQ(rigctld_->rigctl("m").substr(0, rigctld_->rigctl("m").find('\n')), c.radioMode);
  }
  for (bool on : {true, false, true}) {
    rig.setPtt(on);
    RigState s = waitFor(rig, [&](const RigState& s) { return s.ptt == on; });
    EXPECT_EQ(s.ptt, on);
    EXPECT_EQ(rigctld_->rigctl("t"), on ? "1" : "0");
  }
}

TEST_F(HamlibRigTest, WhatIsAskedLastReachesTheRadioBeforeItIsClosed) {
  {
    HamlibRig rig(networkRig(rigctld_->address()));
    ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return s.answering; }).answering);
    rig.setPtt(true);
    ASSERT_TRUE(waitFor(rig, [](const RigState& s) { return s.ptt; }).ptt);
    // The destructor must still deliver this before it closes the connection, or the radio would
    // stay transmitting.
    rig.setPtt(false);  // and at once the end
  }
  EXPECT_EQ(rigctld_->rigctl("t"), "0");
}

TEST_F(HamlibRigTest, SendsMorseTextAndTheKeyerSpeedThroughTheRadio) {
  RigctldStandIn standIn(rigctld_->port());
  HamlibRig rig(networkRig(standIn.address()));
  waitFor(rig, [](const RigState& s) { return s.answering; });
  size_t start = standIn.commands().size();
  // Given at once, so that they leave in one batch: the order holds.
  rig.setKeyerSpeed(28);
  rig.sendMorse("CQ TEST SM5ABC");
  rig.setKeyerSpeed(34);
  rig.sendMorse("5NN 007");
  EXPECT_EQ(standIn.waitForCommand("\\send_morse 5NN", start), "\\send_morse 5NN 007");
  std::vector<std::string> sent = standIn.commands();
  std::vector<std::string> keyer;
  for (size_t i = start; i < sent.size(); ++i)
    if (sent[i].rfind("L KEYSPD", 0) == 0 || sent[i].rfind("\\send_morse", 0) == 0)
      keyer.push_back(sent[i]);
  EXPECT_EQ(keyer, (std::vector<std::string>{"L KEYSPD 28", "\\send_morse CQ TEST SM5ABC",
                                             "L KEYSPD 34", "\\send_morse 5NN 007"}));

  // rigctld's dummy has no stop of its own: none is asked of it, and the
  // next command goes out as usual.
  EXPECT_FALSE(rig.stopsMorse());
  size_t beforeStop = standIn.commands().size();
  rig.stopMorse();
  rig.tune(7'020'000, platform::RigMode::kCw);
  ASSERT_NE(standIn.waitForCommand("F 7020000", beforeStop), "");
  sent = standIn.commands();
  EXPECT_EQ(std::count(sent.begin() + static_cast<std::ptrdiff_t>(beforeStop), sent.end(),
                       std::string("\\stop_morse")),
            0);
}

TEST_F(HamlibRigTest, ASilentRadioIsReportedAndFoundAgain) {
  HamlibRig rig(networkRig(rigctld_->address()));
  rigctld_->rigctl("F 7012300 M CW 0");
  ASSERT_TRUE(waitFor(rig, [](const RigState& s) {
                return s.answering && s.frequencyHz == 7012300;
              }).answering);

  rigctld_->kill();
  RigState silent = waitFor(rig, [](const RigState& s) { return !s.answering; });
  EXPECT_FALSE(silent.answering);
  EXPECT_EQ(silent.frequencyHz, 7012300);  // the last known frequency stays
  EXPECT_EQ(silent.mode, RigMode::kCw);
  // Asked for while nobody answers: never blocks; the text is not sent late,
  // the frequency and the PTT reach the radio once it is back.
  rig.sendMorse("CQ TEST");
  rig.tune(14025000, RigMode::kCw);
  rig.setPtt(true);

  rigctld_->start();
  // The frequency below is read without a further wait, so the held tune must reach the radio no
  // later than the PTT.
  RigState back = waitFor(rig, [](const RigState& s) { return s.answering && s.ptt; });
  EXPECT_TRUE(back.answering);
  EXPECT_TRUE(back.ptt);
  EXPECT_EQ(rigctld_->rigctl("f"), "14025000");
  rig.setPtt(false);
  // A change made at the radio's side shows that polling goes on after the reconnection.
  rigctld_->rigctl("F 21012000");
  EXPECT_EQ(waitFor(rig, [](const RigState& s) { return s.frequencyHz == 21012000; }).frequencyHz,
            21012000);
}

TEST(HamlibRig, KnowsItsModelsAndRefusesAnUnknownOne) {
  std::vector<platform::RigModel> models = platform::rigModels();
  auto dummy = std::find_if(models.begin(), models.end(),
                            [](const platform::RigModel& m) { return m.number == 1; });
  ASSERT_NE(dummy, models.end());
  EXPECT_EQ(dummy->model, "Dummy");
  EXPECT_TRUE(std::is_sorted(models.begin(), models.end(),
                             [](const auto& a, const auto& b) { return a.number < b.number; }));

  // Nothing needs to listen at this address: the constructor refuses the model.
  platform::RigSettings unknown = networkRig("127.0.0.1:1");
  unknown.model = 987654;
  unknown.modelOrigin = "kalmo.conf:4";
  try {
    HamlibRig rig(unknown);
    FAIL() << "an unknown model was taken";
  } catch (const platform::ConfigError& e) {
    // rfind from position 0 is a starts-with test. The message opens with the setting's origin, so
    // a user can find the line.
    EXPECT_EQ(std::string(e.what()).rfind("kalmo.conf:4: rig.model = 987654: ", 0), 0u) << e.what();
  }
}

}  // namespace
