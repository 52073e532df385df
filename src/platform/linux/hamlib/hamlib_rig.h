// The radio through hamlib: a thread of its own opens the radio (a serial
// port or a rigctld on the network), reads its frequency, mode and PTT every
// poll, sends the queued commands, and when the radio stops answering closes
// it and opens it again until it answers. The caller only ever touches the
// last known state and the queue. The destructor sends what is still queued
// to a radio that answers, then closes it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/linux/rig_plugin.h"
#include "platform/rig.h"
#include "platform/rig_settings.h"

struct s_rig;

namespace platform {

// Every model hamlib knows, by number.
std::vector<RigModel> rigModels();
// Throws ConfigError, naming where rig.model was set, when hamlib knows no
// radio of that number.
void checkRigModel(const RigSettings& settings);

class HamlibRig : public Rig {
 public:
  // How the radio's sending is stopped: hamlib's own call, the Kenwood
  // command written raw (hamlib has none for these), or not at all. Behind
  // rigctld, known once it said which radio it drives.
  enum class MorseStop { kNone, kHamlib, kKenwoodRaw };

  // Checks the model (checkRigModel) and starts the thread.
  explicit HamlibRig(RigSettings settings);
  ~HamlibRig() override;
  HamlibRig(const HamlibRig&) = delete;
  HamlibRig& operator=(const HamlibRig&) = delete;

  RigState state() const override;
  void tune(int64_t frequencyHz, RigMode mode) override;
  void setPtt(bool on) override;
  void setKeyerSpeed(int wpm) override;
  void sendMorse(const std::string& text) override;
  void stopMorse() override;
  bool stopsMorse() const override { return morseStop_ != MorseStop::kNone; }
  void setReportHook(std::function<void()> hook) override;

 private:
  // For the radio's keyer, in the order asked: a text, or a speed (wpm).
  using KeyerCommand = std::variant<std::string, int>;
  // What the callers asked for and the thread has not yet sent.
  struct Commands {
    bool stopMorse = false;
    std::optional<std::pair<int64_t, RigMode>> tune;
    std::optional<bool> ptt;
    std::deque<KeyerCommand> keyer;
    bool empty() const { return !stopMorse && !tune && !ptt && keyer.empty(); }
  };
  // One reading of the radio, taken on the thread.
  struct Reading {
    std::chrono::steady_clock::time_point askedAt;     // the reading began
    std::chrono::steady_clock::time_point answeredAt;  // the frequency came
    std::chrono::steady_clock::time_point endedAt;
    std::optional<int64_t> frequencyHz;
    std::optional<int64_t> splitHz;
    bool splitKnown = false;
    RigMode mode = RigMode::kUnknown;
    std::optional<bool> ptt;
  };

  void run();
  // Out of the queue: the stop, tune and PTT, and the first command of the
  // radio's keyer, so that Morse goes out piece by piece between the polls.
  Commands takeNext();
  bool open();
  // Asks rigctld which radio it drives and takes that radio's stop.
  void learnRigctldsMorseStop();
  void close();
  // False when the radio did not answer; the thread then opens it again.
  bool send(Commands& commands);
  bool read(Reading& reading);
  bool readTransmitFrequency(Reading& reading);
  void publish(bool answering, const Reading* reading);
  void queue(const std::function<void(Commands&)>& change);

  const RigSettings settings_;
  std::atomic<MorseStop> morseStop_;
  s_rig* rig_ = nullptr;    // the thread's alone
  uint64_t radioMode_ = 0;  // hamlib's mode the radio last reported or was set to

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  RigState state_;
  Commands commands_;
  bool wantedPtt_ = false;  // the last PTT asked for
  std::function<void()> reportHook_;
  std::thread thread_;
};

}  // namespace platform
