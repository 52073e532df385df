// Turns the bytes a terminal sends for keys into the PC keyboard's bytes:
// characters 1..255 (UTF-8 mapped to code page 437) and extended keys as 0
// followed by the IBM scan code. It knows the forms xterm, tmux, libvterm,
// rxvt and the Linux console send (CSI and SS3 with modifiers, the console's
// F1..F5, rxvt's "CSI n ^", "CSI n @" and "CSI n $" for Ctrl, Ctrl-Shift and
// Shift), the unambiguous forms that xterm's modifyOtherKeys, tmux's extended
// keys and the kitty keyboard protocol send ("CSI 27 ; m ; k ~", "CSI k ; m
// u"), Alt as an Esc before the key, and takes the terminal's own key
// strings from its terminfo entry at run time.
//
// F12 (Shift-F12 under rxvt, whose F12 sends Shift-F2's bytes) is the prefix
// for keys that desktops and terminals keep for themselves. Pressed once it
// gives the Alt form of the next key (F1..F10, a letter, digit, "-" or "=";
// the Ctrl form of an arrow, Home, End, PgUp or PgDn), twice the Ctrl form,
// three times the Shift form, four times the key itself, five times the Alt
// form again; from twice on a digit 1..9, 0 stands for F1..F10 (F12 F12 F12
// F12 1 is F1, for a terminal that keeps F1). Six times gives F12 itself.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class KeyDecoder {
 public:
  // The bytes that make up a key. A key is ready at once when its bytes are
  // complete; otherwise the decoder waits for more or for timeout().
  void feed(std::string_view bytes);
  // No more bytes came within the escape time: a lone Esc is the Esc key, a
  // half sequence is dropped.
  void timeout();
  // True while bytes wait for the rest of their key (or for timeout()).
  bool incomplete() const { return !pending_.empty() || inLongSequence_; }

  bool hasKey() const { return !keys_.empty(); }
  // The next PC key byte; only when hasKey().
  uint8_t takeKey();
  // Whether the byte takeKey gave last came of an F12 form (the prefix and
  // a key), not of the key itself.
  bool lastKeyByPrefix() const { return lastByPrefix_; }

  // How often the prefix was pressed so far without the key it waits for.
  int prefixPresses() const { return prefix_; }
  // Gives up a prefix whose key did not come: the words for the status line
  // ("F12 F12 - NOT FINISHED"), empty when no prefix was pending.
  std::string dropUnfinishedPrefix();

  // A key string of the terminal (from terminfo) for an extended key, used
  // when the built-in forms do not know the sequence.
  void addSequence(std::string bytes, uint8_t scanCode);
  // The terminal sends rxvt's forms: "CSI 23 ~" and "CSI 24 ~" are Shift-F1
  // and Shift-F2, "CSI n $" ends a key, Shift-F11 and Shift-F12 do the jobs
  // of F11 and F12.
  void useRxvtKeys() { rxvt_ = true; }
  // The terminal answered the kitty keyboard protocol's query ("CSI ? n
  // u") since the last call.
  bool takeKittyReply() { return std::exchange(kittyReply_, false); }

  // The modifier bits of the xterm forms (the number after ";" minus one).
  static constexpr int kShift = 1, kAlt = 2, kCtrl = 4;
  // The keys whose scan code depends on the modifiers.
  enum class Named {
    kNone,
    kF1,
    kF12 = kF1 + 11,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kIns,
    kDel
  };

  // What one complete sequence means: a character, a named key with its
  // modifiers, or an extended key given by its scan code.
  struct Key {
    uint8_t ch = 0;
    Named named = Named::kNone;
    int modifiers = 0;
    uint8_t scan = 0;
  };

 private:
  struct Step;
  void decode(bool timedOut);
  Step parse(std::string_view s, bool timedOut) const;
  Step parseEscape(std::string_view s, bool timedOut) const;
  Step parseControlSequence(std::string_view s, bool timedOut) const;
  Step parseUtf8(std::string_view s, bool timedOut) const;
  // Drops what pending_ holds of a control sequence too long for a key.
  void dropLongSequence();
  void deliver(Key key);
  void emit(const Key& key, bool byPrefix);

  std::string pending_;
  std::deque<std::pair<uint8_t, bool>> keys_;  // each byte, and whether of an F12 form
  bool lastByPrefix_ = false;
  std::map<std::string, uint8_t, std::less<>> extra_;
  // How often the F12 prefix was pressed before the next key (0: none).
  int prefix_ = 0;
  bool inLongSequence_ = false;  // dropping the rest of an over-long control sequence
  bool rxvt_ = false;
  bool kittyReply_ = false;
};

}  // namespace platform
