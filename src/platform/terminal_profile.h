// What kalmo knows of a terminal beyond its terminfo entry, from its type
// (TERM) and whether it runs inside tmux: whether it takes the requests for
// unambiguous keys (xterm's modifyOtherKeys, the kitty keyboard protocol's
// query), whether it blinks, whether it takes the cursor shape (DECSCUSR)
// though its entry lacks it, and whether its keys are rxvt's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal_frame.h"

namespace platform {

struct TerminalProfile {
  enum class Family {
    kLinuxConsole,
    kRxvt,
    kKitty,
    kAlacritty,
    kFoot,
    kMultiplexer,  // tmux or screen: the terminal outside is not known
    kXterm,        // xterm and the terminals that give their type as xterm's (VTE, konsole)
    kOther,
  };
  Family family = Family::kOther;
  // Takes the key protocol requests and ignores the ones it does not know.
  bool keyProtocols = false;
  // Shows the blink attribute as blinking.
  bool blinks = true;
  // Takes DECSCUSR for the cursor shape even where its terminfo has no Ss.
  bool cursorShapes = false;
  // Sends rxvt's key forms: Shift-F1/F2 as F11/F12's bytes, Shift-F11/F12 as
  // "CSI 23 $" and "CSI 24 $".
  bool rxvtKeys = false;
};

TerminalProfile terminalProfile(std::string_view term, bool insideTmux);

// The blink of the setting terminal.blink ("emulate", "terminal" or "off"),
// without it the one the terminal needs. Throws ConfigError for another value.
BlinkMode blinkMode(const TerminalProfile& profile, const std::optional<std::string>& setting);

}  // namespace platform
