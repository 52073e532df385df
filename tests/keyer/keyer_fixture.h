// A keyer on the fake platform with a simulated keying register and the
// desk's inputs as plain values, driven tick by tick, and helpers that read
// the key and PTT lines off the trace.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keyer/keyer.h"
#include "support/fake_keyer_inputs.h"
#include "support/fake_platform.h"

namespace keyer_test {

// A run of ticks with the key down: its first tick and its length.
struct KeyRun {
  int start;
  int length;
  bool operator==(const KeyRun&) const = default;
};

class KeyerFixture : public ::testing::Test {
 protected:
  KeyerFixture() : keyer(fake.speaker, fake.capsLock, fake.ticks, inputs) {}

  // Installs a simulated register under the profile and keeps a view of it.
  void useProfile(const kalmo::KeyingProfile& profile, uint8_t start = 0) {
    auto reg = std::make_unique<testing_support::SimulatedRegister>();
    reg->value = start;
    reg_ = reg.get();
    keyer.installProfile(&profile, std::move(reg), std::string(profile.kind) + "1");
    profile_ = &profile;
  }

  void send(std::string_view text) { keyer.appendToSendBuffer(text); }

  // Runs n keyer ticks, recording the register after each.
  void keyerTicks(int n) {
    for (int i = 0; i < n; ++i) {
      ++tick_;
      if (reg_ != nullptr) reg_->stamp = tick_;
      keyer.keyerTick();
      trace_.push_back(reg_ != nullptr ? reg_->value : 0);
    }
  }
  // Keyer ticks until the buffer is empty (and one more, which drops PTT).
  void keyerTicksUntilIdle(int limit = 20000) {
    while (keyer.sending() && tick_ < limit) keyerTicks(1);
    keyerTicks(1);
  }

  bool keyDownIn(uint8_t value) const {
    return profile_->keyDown.set ? (value & profile_->keyDown.set) != 0
                                 : (value & profile_->keyDown.clear) == 0;
  }
  bool pttOnIn(uint8_t value) const {
    return profile_->pttOn.set ? (value & profile_->pttOn.set) != 0
                               : (value & profile_->pttOn.clear) == 0;
  }
  bool keyDown() const { return keyDownIn(reg_->value); }
  bool pttOn() const { return pttOnIn(reg_->value); }
  // Key state after tick t (1-based).
  bool keyDownAfter(int t) const { return keyDownIn(trace_.at(t - 1)); }
  bool pttOnAfter(int t) const { return pttOnIn(trace_.at(t - 1)); }

  std::vector<KeyRun> keyRuns() const {
    std::vector<KeyRun> runs;
    for (size_t i = 0; i < trace_.size(); ++i) {
      if (!keyDownIn(trace_[i])) continue;
      if (i > 0 && keyDownIn(trace_[i - 1])) {
        ++runs.back().length;
      } else {
        runs.push_back({static_cast<int>(i) + 1, 1});
      }
    }
    return runs;
  }
  // Key-up ticks between one run and the next.
  std::vector<int> gaps() const {
    std::vector<KeyRun> runs = keyRuns();
    std::vector<int> result;
    for (size_t i = 1; i < runs.size(); ++i) {
      result.push_back(runs[i].start - runs[i - 1].start - runs[i - 1].length);
    }
    return result;
  }
  std::vector<int> lengths() const {
    std::vector<int> result;
    for (const KeyRun& r : keyRuns()) result.push_back(r.length);
    return result;
  }

  testing_support::FakePlatform fake;
  testing_support::FakeKeyerInputs inputs;  // on CW, on QSO 1
  kalmo::Keyer keyer;
  testing_support::SimulatedRegister* reg_ = nullptr;
  const kalmo::KeyingProfile* profile_ = nullptr;
  std::vector<uint8_t> trace_;
  int tick_ = 0;
};

}  // namespace keyer_test
