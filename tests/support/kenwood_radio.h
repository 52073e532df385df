// One radio for tests: a Kenwood CAT line on a pseudo-terminal, the subset a
// TS-590S answers to hamlib (model 2031): identity, VFO A and B frequencies,
// split, mode, transmit and receive, the keyer's speed and its Morse buffer,
// which the radio keys out at its own speed. Every command it receives is
// logged with the time it arrived, and so is each character it keys. A test
// turns the VFO by hand and makes the radio silent, slow or garbled.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class KenwoodRadio {
 public:
  using Clock = std::chrono::steady_clock;
  struct Event {
    Clock::time_point at;
    std::string text;  // a command without its ';', or a character keyed
  };
  enum class Fault {
    kNone,
    kSilent,   // reads everything, answers nothing
    kGarbage,  // answers every query with bytes no radio sends
  };

  KenwoodRadio();   // opens the pseudo-terminal and starts serving it
  ~KenwoodRadio();  // stops
  KenwoodRadio(const KenwoodRadio&) = delete;
  KenwoodRadio& operator=(const KenwoodRadio&) = delete;

  const std::string& device() const { return device_; }  // for rig.device

  // The front panel.
  void turnVfoA(int64_t hz);
  // VFO B transmits on transmitHz, A receives; none: A does both again.
  void setSplit(std::optional<int64_t> transmitHz);
  void setFault(Fault fault);
  // The cable pulled: the line is gone (its device with it) until plugged
  // in again, on the same device path. Each returns once done.
  void unplug();
  void plugIn();
  void setAnswerDelay(std::chrono::milliseconds delay);

  int64_t vfoA() const;
  bool transmitting() const;
  // Every command so far, in order.
  std::vector<Event> commands() const;
  // The characters keyed so far, in order, one event each.
  std::vector<Event> keyed() const;
  // Waits (ten seconds at most) until the condition holds on the commands.
  bool waitForCommands(const std::function<bool(const std::vector<Event>&)>& condition) const;

 private:
  void serve();
  void handle(const std::string& command);
  void reply(const std::string& text);
  void keyDue();
  std::string ifAnswer() const;
  // One character's time at the radio's keyer speed, the gap after it included.
  Clock::duration characterTime(char c) const;

  void openLine();   // a new pseudo-terminal, device_ pointing to it
  void closeLine();  // the serving thread's

  int master_ = -1;
  int slave_ = -1;         // held open, so that the line stays up between opens
  std::string directory_;  // holds device_, a link to the pseudo-terminal
  std::string device_;
  bool plugged_ = true;      // as wanted; the serving thread follows
  bool linePlugged_ = true;  // as it is
  bool stopping_ = false;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int64_t vfoA_ = 7'012'000, vfoB_ = 7'012'000;
  bool split_ = false;
  char mode_ = '3';  // CW
  bool transmit_ = false;
  int keyerWpm_ = 25;
  std::string morse_;  // the keyer's buffer; its first character is being keyed
  Clock::time_point characterEnds_;
  Fault fault_ = Fault::kNone;
  std::chrono::milliseconds answerDelay_{0};
  std::vector<Event> commands_, keyed_;
};

}  // namespace testing_support
