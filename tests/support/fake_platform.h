// Fakes of the platform services for tests: scripted keys, a settable clock,
// a recording speaker, simulated port registers, CapsLock by hand.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_files.h"

namespace testing_support {

// Thrown by FakeKeyboard::readKey when the script has no key left: a test
// that runs a loop until the keys run out catches it.
struct NoMoreKeys : std::runtime_error {
  NoMoreKeys() : std::runtime_error("no more keys") {}
};

class FakeKeyboard : public platform::Keyboard {
 public:
  FakeKeyboard() = default;
  // A test starts again on a fresh keyboard by assigning one.
  FakeKeyboard& operator=(FakeKeyboard&& other) noexcept {
    beforeRead = std::move(other.beforeRead);
    idle = std::move(other.idle);
    bytes_ = std::move(other.bytes_);
    woken_ = other.woken_.load();
    return *this;
  }

  // Raw bytes as the BIOS gives them.
  void pushByte(uint8_t b) { bytes_.push_back(b); }
  // A 16-bit key code as readKeyCode returns it (extended keys as 0, scan).
  void pushKey(uint16_t code);
  // Characters typed one by one.
  void type(std::string_view text);
  // Called before every read, with the number of reads so far: a test hangs
  // tick driving or checks on it.
  std::function<void()> beforeRead;
  // The program's idle work. Time does not pass in a wait here, so a read
  // does it only after a wake, once for all wakes since the last read.
  std::function<void()> idle;

  uint8_t readKey() override;
  bool keyPending() override { return !bytes_.empty(); }
  void wake() override { woken_ = true; }
  // Time does not pass here either: the earliest wakeBy since the test last
  // cleared it is kept for the test to read.
  void wakeBy(std::chrono::steady_clock::time_point when) override {
    wokenBy = std::min(wokenBy, when);
  }
  std::chrono::steady_clock::time_point wokenBy = std::chrono::steady_clock::time_point::max();
  size_t remaining() const { return bytes_.size(); }

 private:
  std::deque<uint8_t> bytes_;
  std::atomic<bool> woken_{false};
};

class FakeClock : public platform::Clock {
 public:
  FakeClock();
  void set(const platform::DateTime& d);
  void advanceMs(int64_t ms) { time_ += std::chrono::milliseconds(ms); }
  platform::DateTime now() override;
  void delayMs(uint32_t ms) override;
  const std::vector<uint32_t>& delays() const { return delays_; }

 protected:
  std::chrono::system_clock::time_point systemNow() override { return time_; }

 private:
  std::chrono::system_clock::time_point time_;
  std::vector<uint32_t> delays_;
};

struct ToneEvent {
  int hz;  // 0 for off
  bool operator==(const ToneEvent&) const = default;
};

class FakeSpeaker : public platform::Speaker {
 public:
  void toneOn(int hz) override { events.push_back({hz}); }
  void toneOff() override { events.push_back({0}); }
  void prepare() override { ++prepares; }
  std::vector<ToneEvent> events;
  int prepares = 0;
};

class FakeCapsLock : public platform::CapsLock {
 public:
  bool on() override { return state != baseline; }
  void reset() override { baseline = state; }
  bool state = false;
  bool baseline = false;
};

// A register that records every value written, with a stamp the test sets
// (usually the tick count).
class SimulatedRegister : public platform::PortRegister {
 public:
  struct Write {
    int64_t stamp;
    uint8_t value;
  };
  uint8_t read() override { return value; }
  void write(uint8_t v) override {
    value = v;
    writes.push_back({stamp, v});
  }
  uint8_t value = 0;
  int64_t stamp = 0;
  std::vector<Write> writes;
};

// Opens simulated registers; a device listed in failing fails to open.
class FakePortDevices : public platform::PortDevices {
 public:
  std::unique_ptr<platform::PortRegister> open(const std::string& device, platform::PortKind kind,
                                               std::string& error) override;
  // The register of every device opened so far, by device name. Like the
  // hardware it outlives the handle the caller owns (which only forwards to
  // it), so a test reads the lines after the port was given up, and opening
  // the device again finds them as they were left.
  std::map<std::string, SimulatedRegister*> opened;
  std::vector<std::string> failing;
  int openCount = 0;    // handles opened
  int closedCount = 0;  // handles given back

 private:
  std::map<std::string, std::unique_ptr<SimulatedRegister>> registers_;
};

// A tick source that never ticks by itself: a test calls tick() by hand.
class FakeTickSource : public platform::TickSource {
 public:
  void start(platform::TickHandler onTick) override { onTick_ = std::move(onTick); }
  void stop() override { onTick_ = nullptr; }
  void wake() override { ++wakes; }
  platform::TickPriority priority() const override { return shownPriority; }
  std::string schedulingText() const override { return "ticks by hand"; }
  bool running() const { return static_cast<bool>(onTick_); }
  // One tick; the ticks the handler lets pass are in ticksAllowed.
  void tick() {
    if (onTick_) ticksAllowed = onTick_(1);
  }

  platform::TickPriority shownPriority = platform::TickPriority::kNotRunning;
  uint64_t ticksAllowed = 0;
  int wakes = 0;

 private:
  platform::TickHandler onTick_;
};

// All fakes bundled, with the Platform view over them.
struct FakePlatform {
  FakePlatform();
  platform::Screen screen;
  FakeKeyboard keyboard;
  FakeClock clock;
  FakeSpeaker speaker;
  FakeCapsLock capsLock;
  platform::PortTable ports;
  FakePortDevices portDevices;
  FakeTickSource ticks;
  // The real files: the tests run in a TempDir.
  platform::PosixFiles files;
  platform::Platform platform;
};

// Runs a test in a fresh temporary directory (made current), removed after.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  // Writes or reads a file in the directory, byte for byte.
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace testing_support
