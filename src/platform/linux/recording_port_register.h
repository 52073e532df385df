// A keying port for dry runs and tests: no line of the machine is touched;
// every change of the register's value is appended to a file as one line,
// "SECONDS.NANOSECONDS VALUE" (CLOCK_MONOTONIC, the value as two hex digits),
// and reaches the file at once, so the record is whole however the program
// ends. The configuration chooses it by binding a port to "record:FILE".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/port_devices.h"
#include "platform/port_register.h"

namespace platform {

// The prefix of a port binding that records instead of keying.
inline constexpr std::string_view kRecordingPortPrefix = "record:";

class RecordingPortRegister : public PortRegister {
 public:
  // Opens file for appending (creating it) and records the register's value
  // at the start (0); null with the reason in error when the file cannot be
  // opened. kind is the port it stands in for, whose lines at rest a crash
  // records.
  static std::unique_ptr<RecordingPortRegister> open(const std::string& file, PortKind kind,
                                                     std::string& error);
  ~RecordingPortRegister() override;
  RecordingPortRegister(const RecordingPortRegister&) = delete;
  RecordingPortRegister& operator=(const RecordingPortRegister&) = delete;

  uint8_t read() override { return value_; }
  void write(uint8_t value) override;

 private:
  explicit RecordingPortRegister(int fd) : fd_(fd) {}
  void record();

  int fd_;
  uint8_t value_ = 0;
};

}  // namespace platform
