#include "desk/clock.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "desk/logger.h"
#include "ui/form_field.h"
#include "ui/ui.h"

namespace kalmo {

namespace {

constexpr uint32_t kTicksPerClockShow = 9;  // about twice a second at 18.2 Hz

std::string twoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// A two-character group of a typed field as a decimal number; a group that
// is no number reads as 0.
int groupValue(std::string_view field, size_t from) {
  if (from >= field.size()) return 0;
  std::string_view group = field.substr(from, 2);
  group.remove_prefix(std::min(group.find_first_not_of(' '), group.size()));
  if (group.empty()) return 0;
  int value = 0;
  for (char c : group) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The year of a date typed into the window's two-digit field: 50 or less is
// 20xx, above it 19xx. (A QSO's stored date has a rule of its own for the
// outputs: there only years above 90 are 19xx.)
int typedDateYear(int twoDigitYear) {
  return twoDigitYear <= 50 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

// Opens the two-field time window shared by the GMT check and Alt-F.
void openTimeWindow(Logger& logger, int x1, int background, std::string_view title,
                    std::string_view time, std::string_view date) {
  platform::Screen& screen = logger.platform.screen;
  screen.setTextBackground(background);
  logger.ui.openWindow(x1, 10, x1 + 27, 13, title, 10, 11);
  screen.clrScr();
  screen.gotoXY(2, 1);
  screen.write("TIME : " + std::string(time));
  screen.gotoXY(2, 2);
  screen.write("DATE : " + std::string(date));
}

}  // namespace

std::string qsoTimeNow(Logger& logger) {
  const platform::DateTime now = logger.platform.clock.now();
  return twoDigits(now.hour) + twoDigits(now.minute);
}

std::string qsoDateNow(Logger& logger) {
  const platform::DateTime now = logger.platform.clock.now();
  return twoDigits(now.day) + twoDigits(now.month) + twoDigits(now.year);
}

std::string clockText(Logger& logger) {
  const platform::DateTime now = logger.platform.clock.now();
  return twoDigits(now.hour) + ":" + twoDigits(now.minute) + ":" + twoDigits(now.second);
}

uint32_t clockTicksUntilDue(const Logger& logger) {
  return kTicksPerClockShow -
         logger.clock.clockTicks.load(std::memory_order_relaxed) % kTicksPerClockShow;
}

void clockTick(Logger& logger) {
  if (logger.clock.clockTicks.fetch_add(1, std::memory_order_relaxed) % kTicksPerClockShow !=
      kTicksPerClockShow - 1)
    return;
  logger.clock.clockDue.store(true, std::memory_order_release);
  logger.platform.keyboard.wake();
}

void lookAgainWithinASecond(Logger& logger) {
  logger.platform.keyboard.wakeBy(std::chrono::steady_clock::now() + std::chrono::seconds(1));
}

void showClockIfDue(Logger& logger) {
  if (!logger.clock.clockDue.exchange(false, std::memory_order_acquire)) return;
  platform::Screen& screen = logger.platform.screen;
  const std::string text = clockText(logger);
  for (size_t i = 0; i < text.size(); ++i) {
    const int x = kClockColumn + static_cast<int>(i);
    platform::Cell cell = screen.cell(x, kClockRow);
    cell.ch = static_cast<uint8_t>(text[i]);
    screen.setCell(x, kClockRow, cell);
  }
}

void checkSystemTime(Logger& logger) {
  // Set by every character either field takes: only a time that was typed
  // into is set.
  bool typed = false;
  std::string date = qsoDateNow(logger);
  std::string time = qsoTimeNow(logger);
  openTimeWindow(logger, 45, 2, " GMT OK? ", time, date);
  for (;;) {
    const uint16_t timeExit = ui::editFormField(logger.ui, 9, 1, 5, time, typed);
    if (timeExit == ui::key::kEsc) break;
    // The program's clock refuses an hour or minute out of range.
    if (timeExit == ui::key::kEnter && typed)
      logger.platform.clock.setTime(groupValue(time, 0), groupValue(time, 2), 0, 0);
    const uint16_t dateExit = ui::editFormField(logger.ui, 9, 2, 7, date, typed);
    if (dateExit == ui::key::kUp || dateExit == ui::key::kDown) continue;
    if (dateExit == ui::key::kEnter)
      logger.platform.clock.setDate(typedDateYear(groupValue(date, 4)), groupValue(date, 2),
                                    groupValue(date, 0));
    break;
  }
  logger.ui.closeWindow();
}

void editQsoDateTime(Logger& logger, int index) {
  QsoRecord& record = logger.log[index];
  std::string time = record.qsoTime.str();
  std::string date = record.qsoDate.str();
  openTimeWindow(logger, 35, 5, " " + record.call.str() + " ", time, date);
  bool typed = false;  // Enter keeps what the field holds, typed into or not
  for (;;) {
    const uint16_t timeExit = ui::editFormField(logger.ui, 9, 1, 5, time, typed);
    if (timeExit == ui::key::kEsc) break;
    if (timeExit == ui::key::kEnter) record.qsoTime = time;  // cut to 4 characters
    const uint16_t dateExit = ui::editFormField(logger.ui, 9, 2, 7, date, typed);
    if (dateExit == ui::key::kUp || dateExit == ui::key::kDown) continue;
    if (dateExit == ui::key::kEnter) record.qsoDate = date;  // cut to 6 characters
    break;
  }
  logger.ui.closeWindow();
}

}  // namespace kalmo
