// A radio for tests: every command recorded.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/rig.h"

namespace testing_support {

class FakeRig : public platform::Rig {
 public:
  // Its readings stay current unless a test ages them.
  FakeRig() { current.currentUntil = std::chrono::steady_clock::time_point::max(); }
  platform::RigState state() const override { return current; }
  void tune(int64_t frequencyHz, platform::RigMode mode) override {
    tunes.push_back({frequencyHz, mode});
  }
  void setPtt(bool on) override { ptts.push_back(on); }
  // The radio's keyer, in order: "speed 28", "morse CQ TEST", "stop".
  void setKeyerSpeed(int wpm) override { keyer.push_back("speed " + std::to_string(wpm)); }
  void sendMorse(const std::string& text) override { keyer.push_back("morse " + text); }
  void stopMorse() override { keyer.push_back("stop"); }
  bool stopsMorse() const override { return stops; }
  void setReportHook(std::function<void()> hook) override { reportHook = std::move(hook); }

  struct Tune {
    int64_t frequencyHz;
    platform::RigMode mode;
    bool operator==(const Tune&) const = default;
  };
  platform::RigState current;
  std::vector<Tune> tunes;
  std::vector<bool> ptts;
  std::vector<std::string> keyer;
  bool stops = true;
  std::function<void()> reportHook;
};

}  // namespace testing_support
