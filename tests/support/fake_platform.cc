/*
 * Gives tests keys, time, port registers and a working directory that they drive by hand. Keys
 * wait in a byte queue that readKey drains after running the test's hooks, and time moves only
 * when a test or a delay moves it. Port handles forward to registers kept by device name, and
 * FakePlatform ties the fakes into one Platform.
 */
#include "support/fake_platform.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/path_files.h"

namespace testing_support {

// A code from 256 up becomes a zero and then its high byte: 0x3B00 queues 0 and 0x3B, and the low
// byte is dropped.
void FakeKeyboard::pushKey(uint16_t code) {
  if (code < 256) {
    pushByte(static_cast<uint8_t>(code));
  } else {
    pushByte(0);
    pushByte(static_cast<uint8_t>(code >> 8));
  }
}

void FakeKeyboard::type(std::string_view text) {
  for (char c : text) pushByte(static_cast<uint8_t>(c));
}

// Both hooks run before the queue is checked, so either may still push the key this call returns.
// The exchange clears the wake even when no idle is set.
uint8_t FakeKeyboard::readKey() {
  if (beforeRead) beforeRead();
  if (woken_.exchange(false) && idle) idle();
  if (bytes_.empty()) throw NoMoreKeys();
  uint8_t b = bytes_.front();
  bytes_.pop_front();
  return b;
}

FakeClock::FakeClock() {
  set(platform::DateTime{2026, 11, 28, 12, 0, 0, 0});
}

void FakeClock::set(const platform::DateTime& d) {
  time_ = platform::fromDateTime(d);
  offset_ = std::chrono::milliseconds(0);
}

platform::DateTime FakeClock::now() {
  return platform::toDateTime(time_ + offset_);
}

// Does not sleep: the delay is recorded and the clock jumps ahead at once.
void FakeClock::delayMs(uint32_t ms) {
  delays_.push_back(ms);
  time_ += std::chrono::milliseconds(ms);
}

std::unique_ptr<platform::PortRegister> FakePortDevices::open(const std::string& device,
                                                              platform::PortKind,
                                                              std::string& error) {
  for (const auto& f : failing) {
    if (f == device) {
      error = "No such device";
      return nullptr;
    }
  }
  auto& reg = registers_[device];
  if (reg == nullptr) reg = std::make_unique<SimulatedRegister>();
  opened[device] = reg.get();
  ++openCount;

  // Both references point into the FakePortDevices, which must therefore outlive its handles.
  class Handle : public platform::PortRegister {
   public:
    Handle(SimulatedRegister& target, int& closed) : target_(target), closed_(closed) {}
    ~Handle() override { ++closed_; }
    uint8_t read() override { return target_.read(); }
    void write(uint8_t v) override { target_.write(v); }

   private:
    SimulatedRegister& target_;
    int& closed_;
  };
  return std::make_unique<Handle>(*reg, closedCount);
}

FakePlatform::FakePlatform()
    : platform{screen, keyboard, clock, speaker, capsLock, ports, portDevices, files, &ticks} {}

TempDir::TempDir() {
  // mkdtemp fills in the X's in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "kalmo-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// Steps out of the directory before removing it; the error_code forms report a filesystem error
// without throwing from the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, std::string_view bytes) const {
  writeFileAt(path_ + "/" + name, bytes);
}

std::string TempDir::read(const std::string& name) const {
  return readFileAt(path_ + "/" + name);
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}

}  // namespace testing_support
