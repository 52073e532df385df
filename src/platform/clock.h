// Time of day and date in UTC, with the program's own offset that "setting
// the time" changes (the machine's clock is never touched), and the delay.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

struct DateTime {
  int year = 2000, month = 1, day = 1;  // full year
  int hour = 0, minute = 0, second = 0;
  int hundredths = 0;
  bool operator==(const DateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The current UTC time plus the program offset.
  virtual DateTime now() = 0;
  // Moves the program's idea of now so that now() gives the given time of day
  // or date; false (and nothing changed) when a value is out of range, as the
  // DOS services refused it.
  bool setTime(int hour, int minute, int second, int hundredths);
  bool setDate(int year, int month, int day);
  // Waits, keeping the screen shown; a fake advances its time instead.
  virtual void delayMs(uint32_t ms) = 0;

 protected:
  // The offset applied to the system's UTC, changed by setTime and setDate.
  virtual std::chrono::system_clock::time_point systemNow() = 0;
  std::chrono::milliseconds offset_{0};
};

// Converts between a time point and the broken-down UTC fields.
DateTime toDateTime(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point fromDateTime(const DateTime& d);

}  // namespace platform
