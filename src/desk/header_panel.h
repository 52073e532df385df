// The header panel at the top of the screen: the station, the keying port,
// the setup in use and the keyer settings on red, with the two small cyan
// areas on the right for the time and the help hint.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace kalmo {

struct Logger;

inline constexpr platform::Rect kHeaderPanel{2, 1, 60, 8};
inline constexpr uint8_t kHeaderAttr = 0x4F;  // white on red

// Draws the whole panel and the two cyan areas. The log window is current
// again afterwards, with the cursor where it was.
void showHeaderPanel(Logger& logger, std::string_view portName, std::string_view setupName);

// Writes text at (column, line) of the panel, then makes the log window
// current again with the cursor where it was. The rewrites below use it.
void showHeaderValue(Logger& logger, int column, int line, std::string_view text);

// Single values the commands and keys change, each over its old value.
void showToneValue(Logger& logger);   // "500 Hz  ", or "OFF   " with the sidetone off
void showAccelValue(Logger& logger);  // "10 WPM "
void showPortValue(Logger& logger, std::string_view portText);  // "COM1"
void showAbbrevValue(Logger& logger);                           // "ON " or "OFF"
void showLoopValue(Logger& logger);                             // "ON 3 sec", or "OFF       "
void showSpeedValue(Logger& logger);                            // "22 "
// On the box's lower line, once the ticks run: " KEYER: REAL-TIME " or
// " KEYER: NORMAL PRIORITY "; nothing before.
void showKeyerPriority(Logger& logger);

// The radio's state in its fixed place, the cyan area's last row:
// rigStateText, or nothing without a radio.
void showRigState(Logger& logger);

// The CQ loop delay in whole seconds as the panel shows it: the tick count
// divided by 18, to the nearest whole number.
long loopDelaySeconds(int32_t cqLoopDelay);

}  // namespace kalmo
