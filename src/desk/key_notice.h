// The keyboard's word about the keys ("F12 F12 - NOT FINISHED": a prefix
// whose key never came) on the status line of the log entry screen, so that
// a key dropped by the terminal is seen. Where a window is up the line is
// drawn over it, and stays on the entry screen when the window closes.
#pragma once

namespace kalmo {

struct Logger;

// From the idle turn: shows the keyboard's notice, if any; the cursor, the
// text window and its colour stay.
void showKeyNotice(Logger& logger);

}  // namespace kalmo
