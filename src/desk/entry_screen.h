// The log entry screen: the nine-line log window inside its frame, the band
// panel below it, and the columns of a log line.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace kalmo {

struct Logger;

// Absolute screen rectangles and their colours.
inline constexpr platform::Rect kLogWindow{2, 10, 60, 18};
inline constexpr platform::Rect kBandPanel{1, 20, 61, 25};
inline constexpr int kLogWindowLines = 9;
// The screen row of the status line, where commands and saves say what they did.
inline constexpr int kStatusRow = 20;
inline constexpr uint8_t kLogWindowAttr = 0x2F;  // white on green
inline constexpr uint8_t kBandPanelAttr = 0x1F;  // white on blue
inline constexpr uint8_t kMessageAttr = 0x5F;    // white on magenta: results and warnings
inline constexpr uint8_t kDupeCallAttr = 0x2C;   // light red on green
inline constexpr int kBlinkWhite = 143;          // text colour: blink plus white

// Columns of a log line in the log window, and the widths they are blanked over.
namespace log_column {
constexpr int kNumber = 4, kTime = 9, kCall = 14, kBand = 29, kRs = 33, kRr = 37, kNrr = 41,
              kMode = 46, kPoints = 51, kMult = 54;
constexpr int kNumberWidth = 5, kTimeWidth = 5, kCallWidth = 15, kBandWidth = 4, kRsWidth = 4,
              kRrWidth = 4, kNrrWidth = 3, kModeWidth = 4, kMultWidth = 3;
}  // namespace log_column

// Makes the log window the current text window, white on green.
void selectLogWindow(Logger& logger);
// Makes the band panel the current text window, white on blue, and clears it.
void selectBandPanel(Logger& logger);

// Draws record index on line of the log window: each column is blanked over
// its width, then its field is written.
void showQsoLine(Logger& logger, int index, int line);

// A one-line message window on screen row y from column x1 to x2, cleared in
// attr, with text written from its start and cut to the window; the log
// window is current again afterwards. The text stays until something is drawn over it.
void showMessageLine(Logger& logger, int x1, int x2, int y, std::string_view text,
                     uint8_t attr = kMessageAttr);

}  // namespace kalmo
