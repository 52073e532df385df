/*
 * Turns a terminal's type name into the facts that drawing and key input depend on.
 * terminalProfile sorts the name into a family, then switches on that family to change the
 * defaults of TerminalProfile. blinkMode takes the finished profile and an optional setting, and a
 * setting that is present wins. No state is kept between calls.
 */
#include "platform/terminal_profile.h"

#include "platform/config.h"

namespace platform {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

TerminalProfile::Family familyOf(std::string_view term, bool insideTmux) {
  using Family = TerminalProfile::Family;
  if (term == "linux" || startsWith(term, "linux-")) return Family::kLinuxConsole;
  if (startsWith(term, "rxvt")) return Family::kRxvt;
  // Must come before the xterm prefix below, which would also match xterm-kitty.
  if (startsWith(term, "xterm-kitty") || startsWith(term, "kitty")) return Family::kKitty;
  if (startsWith(term, "alacritty")) return Family::kAlacritty;
  if (startsWith(term, "foot")) return Family::kFoot;
  // Inside tmux a plain xterm name ends here as kMultiplexer, while the names matched above keep
  // their family.
  if (insideTmux || startsWith(term, "tmux") || startsWith(term, "screen"))
    return Family::kMultiplexer;
  for (std::string_view xtermLike : {"xterm", "vte", "gnome", "konsole"})
    if (startsWith(term, xtermLike)) return Family::kXterm;
  return Family::kOther;
}

}  // namespace

TerminalProfile terminalProfile(std::string_view term, bool insideTmux) {
  using Family = TerminalProfile::Family;
  TerminalProfile p;
  p.family = familyOf(term, insideTmux);
  switch (p.family) {
    case Family::kKitty:
    case Family::kAlacritty:
      p.keyProtocols = true;
      p.blinks = false;
      p.cursorShapes = p.family == Family::kKitty;
      break;
    case Family::kRxvt:
      // rxvt shows blink as a bright background; it takes DECSCUSR from 9.21 on.
      p.blinks = false;
      // True for rxvt-unicode-256color, false for plain rxvt.
      p.cursorShapes = startsWith(term, "rxvt-unicode");
      p.rxvtKeys = true;
      break;
    case Family::kFoot:
    case Family::kMultiplexer:
    case Family::kXterm:
      p.keyProtocols = true;
      break;
    case Family::kLinuxConsole:
    case Family::kOther:
      break;
  }
  return p;
}

BlinkMode blinkMode(const TerminalProfile& profile, const std::optional<std::string>& setting) {
  // Without a setting kitty gets kEmulate and xterm kTerminal; an empty string counts as a setting
  // and throws.
  if (!setting) return profile.blinks ? BlinkMode::kTerminal : BlinkMode::kEmulate;
  if (*setting == "emulate") return BlinkMode::kEmulate;
  if (*setting == "terminal") return BlinkMode::kTerminal;
  if (*setting == "off") return BlinkMode::kOff;
  throw ConfigError("terminal.blink must be emulate, terminal or off, not \"" + *setting + "\"");
}

}  // namespace platform
