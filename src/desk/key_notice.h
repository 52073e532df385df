// The keyboard's word about the keys ("F12 F12 - NOT FINISHED": a prefix
// whose key never came) on the status line of the log entry screen, so that
// a key dropped by the terminal is seen. Where another window is up the
// word is dropped with the prefix.
#pragma once

namespace kalmo {

struct Logger;

// From the idle turn: shows the keyboard's notice, if any; the cursor stays.
void showKeyNotice(Logger& logger);

}  // namespace kalmo
