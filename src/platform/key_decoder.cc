#include "platform/key_decoder.h"

#include <array>
#include <optional>
#include <vector>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 32;  // anything longer is no key
using Named = KeyDecoder::Named;
using Key = KeyDecoder::Key;

Named functionKey(int n) {
  return static_cast<Named>(static_cast<int>(Named::kF1) + n - 1);
}
int functionNumber(Named k) {
  return static_cast<int>(k) - static_cast<int>(Named::kF1) + 1;
}
bool isFunctionKey(Named k) {
  return k >= Named::kF1 && k <= Named::kF12;
}

Key named(Named k, int modifiers = 0) {
  return Key{0, k, modifiers, 0};
}
Key character(uint8_t ch) {
  return Key{ch, Named::kNone, 0, 0};
}
Key extended(uint8_t scan) {
  return Key{0, Named::kNone, 0, scan};
}

// The scan code of a named key with its modifiers; Alt wins over Ctrl, Ctrl
// over Shift, as in the BIOS.
uint8_t scanFor(Named k, int modifiers) {
  bool alt = modifiers & KeyDecoder::kAlt, ctrl = modifiers & KeyDecoder::kCtrl;
  bool shift = modifiers & KeyDecoder::kShift;
  if (isFunctionKey(k)) {
    int n = functionNumber(k);
    if (n <= 10) {
      uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
      return static_cast<uint8_t>(base + n - 1);
    }
    uint8_t base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
    return static_cast<uint8_t>(base + n - 11);
  }
  struct Codes {
    Named key;
    uint8_t plain, withCtrl, withAlt;
  };
  static constexpr std::array<Codes, 10> kCodes{{{Named::kUp, 0x48, 0x8D, 0x98},
                                                 {Named::kDown, 0x50, 0x91, 0xA0},
                                                 {Named::kLeft, 0x4B, 0x73, 0x9B},
                                                 {Named::kRight, 0x4D, 0x74, 0x9D},
                                                 {Named::kHome, 0x47, 0x77, 0x97},
                                                 {Named::kEnd, 0x4F, 0x75, 0x9F},
                                                 {Named::kPgUp, 0x49, 0x84, 0x99},
                                                 {Named::kPgDn, 0x51, 0x76, 0xA1},
                                                 {Named::kIns, 0x52, 0x92, 0xA2},
                                                 {Named::kDel, 0x53, 0x93, 0xA3}}};
  for (const Codes& c : kCodes)
    if (c.key == k) return alt ? c.withAlt : ctrl ? c.withCtrl : c.plain;
  return 0;
}

// The scan code of Alt with a letter, digit, "-" or "=", or 0.
uint8_t altScanFor(uint8_t ch) {
  // The letters in the order of their scan codes from 10h, gaps for the rest.
  static constexpr std::string_view kLetterRows{"qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm", 35};
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<uint8_t>(ch - 'A' + 'a');
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(0x10 + kLetterRows.find(char(ch)));
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x78 + ch - '1');
  if (ch == '0') return 0x81;
  if (ch == '-') return 0x82;
  if (ch == '=') return 0x83;
  return 0;
}

// Enter, and Ctrl-Enter as the PC's 10 (Alt wins over Ctrl).
Key enterKey(int modifiers) {
  const bool ctrlOnly = (modifiers & (KeyDecoder::kCtrl | KeyDecoder::kAlt)) == KeyDecoder::kCtrl;
  return character(ctrlOnly ? 10 : 13);
}

// The kitty keyboard protocol's keypad keys (its private-use code points
// 57399 KP_0 .. 57427 KP_BEGIN) as the keys they stand for.
std::optional<Key> keypadKey(int cp, int modifiers) {
  constexpr int kKeypad0 = 57399, kKeypadBegin = 57427;
  if (cp < kKeypad0 || cp > kKeypadBegin) return std::nullopt;
  static constexpr std::string_view kCharacters{"0123456789./*-+\r=,"};
  size_t i = static_cast<size_t>(cp - kKeypad0);
  if (i < kCharacters.size()) {
    char c = kCharacters[i];
    if (c == '\r') return enterKey(modifiers);
    return character(static_cast<uint8_t>(c));
  }
  static constexpr Named kNamed[] = {Named::kLeft, Named::kRight, Named::kUp,   Named::kDown,
                                     Named::kPgUp, Named::kPgDn,  Named::kHome, Named::kEnd,
                                     Named::kIns,  Named::kDel};
  i -= kCharacters.size();
  if (i < std::size(kNamed)) return named(kNamed[i], modifiers);
  return std::nullopt;  // KP_BEGIN
}

// A key given as a Unicode code point with xterm modifiers (the CSI-u and
// modifyOtherKeys forms).
std::optional<Key> codePointKey(int cp, int modifiers) {
  bool alt = modifiers & KeyDecoder::kAlt, ctrl = modifiers & KeyDecoder::kCtrl;
  bool shift = modifiers & KeyDecoder::kShift;
  if (auto k = keypadKey(cp, modifiers)) return k;
  // Alt wins over Ctrl, Ctrl over Shift, as for the scan codes.
  switch (cp) {
    case 13:
      return enterKey(modifiers);
    case 9:
      return shift && !ctrl && !alt ? extended(0x0F) : character(9);
    case 27:
      return character(27);
    case 8:
    case 127:
      return character(8);
    default:
      break;
  }
  if (cp >= 'a' && cp <= 'z' && shift) cp = cp - 'a' + 'A';
  if (cp >= 0x20 && cp < 0x7F) {
    if (alt && altScanFor(static_cast<uint8_t>(cp)))
      return extended(altScanFor(static_cast<uint8_t>(cp)));
    if (ctrl && ((cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z')))
      return character(static_cast<uint8_t>(cp & 0x1F));
    return character(static_cast<uint8_t>(cp));
  }
  int byte = cp437::fromUnicode(static_cast<char32_t>(cp));
  if (byte < 0) return std::nullopt;
  return character(static_cast<uint8_t>(byte));
}

// The parameters of a control sequence: "1;5" is {1, 5}; an empty field
// counts as absent (0). The kitty protocol adds sub-parameters after ":" (a
// key's alternate codes, the event type after the modifiers): each field's
// first number is its value, and the event type 3 marks a key's release.
// Anything else (private markers) fails.
struct Parameters {
  std::vector<int> numbers;
  bool release = false;
};

std::optional<Parameters> parameters(std::string_view text) {
  constexpr int kReleaseEvent = 3;
  Parameters result;
  if (text.empty()) return result;
  result.numbers.push_back(0);
  int sub = 0, number = 0;  // which number of its field, and its value so far
  auto endNumber = [&] {
    if (sub == 1 && result.numbers.size() == 2 && number == kReleaseEvent) result.release = true;
  };
  for (char c : text) {
    if (c == ';') {
      endNumber();
      result.numbers.push_back(0);
      sub = number = 0;
    } else if (c == ':') {
      endNumber();
      ++sub;
      number = 0;
    } else if (c >= '0' && c <= '9') {
      number = std::min(number * 10 + (c - '0'), 100000);
      if (sub == 0) result.numbers.back() = number;
    } else {
      return std::nullopt;
    }
  }
  endNumber();
  return result;
}

// The modifier bits of a parameter ("5" is Ctrl: the number minus one).
// The kitty protocol adds CapsLock (64) and NumLock (128), which change no
// key here (CapsLock is the SSB transmit switch, so it is often on).
std::optional<int> modifierBits(int parameter) {
  if (parameter <= 1) return 0;
  if (parameter > 256) return std::nullopt;
  return (parameter - 1) & ~(64 | 128);
}

std::optional<Named> cursorKey(char final) {
  switch (final) {
    case 'A':
      return Named::kUp;
    case 'B':
      return Named::kDown;
    case 'C':
      return Named::kRight;
    case 'D':
      return Named::kLeft;
    case 'H':
      return Named::kHome;
    case 'F':
      return Named::kEnd;
    default:
      return std::nullopt;
  }
}

std::optional<Named> pfKey(char final) {
  if (final >= 'P' && final <= 'S') return functionKey(final - 'P' + 1);
  return std::nullopt;
}

// The keys of "CSI n ~".
std::optional<Key> tildeKey(int n, int modifiers) {
  switch (n) {
    case 1:
    case 7:
      return named(Named::kHome, modifiers);
    case 2:
      return named(Named::kIns, modifiers);
    case 3:
      return named(Named::kDel, modifiers);
    case 4:
    case 8:
      return named(Named::kEnd, modifiers);
    case 5:
      return named(Named::kPgUp, modifiers);
    case 6:
      return named(Named::kPgDn, modifiers);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return named(functionKey(n - 10), modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return named(functionKey(n - 11), modifiers);
    case 23:
    case 24:
      return named(functionKey(n - 12), modifiers);
    // The Linux console sends Shift-F3..F10 as its F13..F20.
    case 25:
    case 26:
      return named(functionKey(n - 22), modifiers | KeyDecoder::kShift);
    case 28:
    case 29:
      return named(functionKey(n - 23), modifiers | KeyDecoder::kShift);
    case 31:
    case 32:
    case 33:
    case 34:
      return named(functionKey(n - 24), modifiers | KeyDecoder::kShift);
    default:
      return std::nullopt;
  }
}

// rxvt's modifiers of the "~" keys, given by the final byte instead.
std::optional<int> rxvtModifiers(char final) {
  switch (final) {
    case '^':
      return KeyDecoder::kCtrl;
    case '@':
      return KeyDecoder::kCtrl | KeyDecoder::kShift;
    case '$':
      return KeyDecoder::kShift;
    default:
      return std::nullopt;
  }
}

std::optional<Key> csiKey(std::string_view paramText, char final, bool rxvt) {
  auto parsed = parameters(paramText);
  if (!parsed || parsed->release || parsed->numbers.size() > 3) return std::nullopt;
  const std::vector<int>& p = parsed->numbers;
  auto first = p.empty() ? 0 : p[0];
  auto modifiers = modifierBits(p.size() >= 2 ? p[1] : 1);
  if (!modifiers) return std::nullopt;
  if (final == '~' && p.size() == 3 && first == 27) return codePointKey(p[2], *modifiers);
  // The kitty protocol's third field is the key's text, which the code names.
  if (final == 'u') return codePointKey(first, *modifiers);
  if (p.size() == 3) return std::nullopt;
  if (rxvt && (first == 23 || first == 24) && p.size() == 1) {
    // rxvt: F11 and F12 send what Shift-F1 and Shift-F2 send; Shift-F11 and
    // Shift-F12 take their place.
    if (final == '~') return named(functionKey(first - 22), KeyDecoder::kShift);
    if (final == '$') return named(functionKey(first - 12));
  }
  if (auto rxvtForm = rxvtModifiers(final); rxvtForm && p.size() == 1)
    return tildeKey(first, *rxvtForm);
  if (final == '~') return tildeKey(first, *modifiers);
  if (final == 'Z' && p.empty()) return extended(0x0F);  // Shift-Tab
  // rxvt's Shift-Up, Shift-Down, Shift-Right, Shift-Left: the keys themselves.
  if (final >= 'a' && final <= 'd' && p.empty())
    return named(*cursorKey(static_cast<char>(final - 'a' + 'A')), KeyDecoder::kShift);
  if (auto k = cursorKey(final); k && first <= 1) return named(*k, *modifiers);
  // "CSI 1;m P": a modified F1..F4 (a plain one comes as SS3, or under the
  // kitty protocol as "CSI P").
  if (auto k = pfKey(final); k && (p.empty() || (first == 1 && p.size() == 2)))
    return named(*k, *modifiers);
  return std::nullopt;
}

std::optional<Key> ss3Key(std::string_view paramText, char final) {
  auto parsed = parameters(paramText);
  if (!parsed || parsed->release) return std::nullopt;
  const std::vector<int>& numbers = parsed->numbers;
  auto modifiers = modifierBits(numbers.empty() ? 1 : numbers.back());
  if (!modifiers) return std::nullopt;
  if (final == 'M') return character(13);  // the keypad's Enter
  // rxvt's Ctrl-Up, Ctrl-Down, Ctrl-Right, Ctrl-Left.
  if (final >= 'a' && final <= 'd' && numbers.empty())
    return named(*cursorKey(static_cast<char>(final - 'a' + 'A')), KeyDecoder::kCtrl);
  if (auto k = pfKey(final)) return named(*k, *modifiers);
  if (auto k = cursorKey(final)) return named(*k, *modifiers);
  return std::nullopt;
}

}  // namespace

struct KeyDecoder::Step {
  // kDropSequence: the bytes and the rest of their control sequence, which
  // is too long for a key, up to its final byte.
  // kKittyReply: the terminal's answer to the kitty protocol's query.
  enum Kind { kNeedMore, kKey, kDrop, kDropSequence, kKittyReply } kind = kNeedMore;
  size_t length = 0;
  Key key;
};

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  decode(false);
}

void KeyDecoder::timeout() {
  decode(true);
  inLongSequence_ = false;  // the sequence ended without its final byte
}

uint8_t KeyDecoder::takeKey() {
  const auto [b, byPrefix] = keys_.front();
  keys_.pop_front();
  lastByPrefix_ = byPrefix;
  return b;
}

void KeyDecoder::addSequence(std::string bytes, uint8_t scanCode) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == kEsc && scanCode != 0)
    extra_.emplace(std::move(bytes), scanCode);
}

void KeyDecoder::decode(bool timedOut) {
  while (!pending_.empty()) {
    if (inLongSequence_) {
      dropLongSequence();
      continue;
    }
    Step step = parse(pending_, timedOut);
    if (step.kind == Step::kNeedMore) break;
    if (step.kind == Step::kKey) deliver(step.key);
    if (step.kind == Step::kDropSequence) inLongSequence_ = true;
    if (step.kind == Step::kKittyReply) kittyReply_ = true;
    pending_.erase(0, step.length);
  }
}

void KeyDecoder::dropLongSequence() {
  size_t n = 0;
  while (n < pending_.size() && pending_[n] >= 0x20 && pending_[n] <= 0x3F) ++n;
  if (n < pending_.size()) {
    inLongSequence_ = false;
    if (pending_[n] >= 0x40 && pending_[n] <= 0x7E) ++n;  // the final byte
  }
  pending_.erase(0, n);
}

KeyDecoder::Step KeyDecoder::parse(std::string_view s, bool timedOut) const {
  uint8_t b = static_cast<uint8_t>(s[0]);
  if (b == kEsc) return parseEscape(s, timedOut);
  if (b >= 0x80) return parseUtf8(s, timedOut);
  if (b == 0) return {Step::kDrop, 1, {}};
  return {Step::kKey, 1, character(b == 127 ? 8 : b)};
}

KeyDecoder::Step KeyDecoder::parseEscape(std::string_view s, bool timedOut) const {
  if (s.size() == 1) return timedOut ? Step{Step::kKey, 1, character(kEsc)} : Step{};
  uint8_t next = static_cast<uint8_t>(s[1]);
  if (next == '[' || next == 'O') return parseControlSequence(s, timedOut);
  if (next == kEsc) {
    // Esc before a key sequence is Alt with that key ("meta sends escape").
    Step inner = parse(s.substr(1), timedOut);
    if (inner.kind == Step::kNeedMore) return inner;
    if (inner.kind == Step::kKey && inner.key.named != Named::kNone) {
      inner.key.modifiers |= kAlt;
      return {Step::kKey, inner.length + 1, inner.key};
    }
    return {Step::kKey, 1, character(kEsc)};
  }
  if (uint8_t scan = altScanFor(next)) return {Step::kKey, 2, extended(scan)};
  return {Step::kKey, 1, character(kEsc)};  // Esc, then the byte on its own
}

KeyDecoder::Step KeyDecoder::parseControlSequence(std::string_view s, bool timedOut) const {
  bool csi = s[1] == '[';
  if (csi && s.size() >= 3 && s[2] == '[') {
    // The Linux console's F1..F5: ESC [ [ A..E.
    if (s.size() == 3) return timedOut ? Step{Step::kDrop, 3, {}} : Step{};
    if (s[3] >= 'A' && s[3] <= 'E') return {Step::kKey, 4, named(functionKey(s[3] - 'A' + 1))};
    return {Step::kDrop, 4, {}};
  }
  size_t i = 2;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
  size_t paramEnd = i;
  // rxvt's Shift form of a "~" key ends with "$", elsewhere an intermediate byte.
  const bool rxvtShift = rxvt_ && csi && i < s.size() && s[i] == '$';
  while (!rxvtShift && i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
  if (i >= kLongestSequence) return {Step::kDropSequence, i, {}};
  if (i == s.size()) {
    if (!timedOut) return {};
    if (i > 2) return {Step::kDrop, i, {}};
    // Esc then "[" or "O" typed: Alt-O, or Esc and "[".
    if (uint8_t scan = altScanFor(static_cast<uint8_t>(s[1])))
      return {Step::kKey, 2, extended(scan)};
    return {Step::kKey, 1, character(kEsc)};
  }
  char final = s[i];
  if (!rxvtShift && (final < 0x40 || final > 0x7E))
    return {Step::kDrop, i, {}};  // broken off: the byte stays
  size_t length = i + 1;
  std::string_view params = s.substr(2, paramEnd - 2);
  if (csi && final == 'u' && params.substr(0, 1) == "?") return {Step::kKittyReply, length, {}};
  std::optional<Key> key;
  if (paramEnd == i) key = csi ? csiKey(params, final, rxvt_) : ss3Key(params, final);
  if (!key) {
    auto it = extra_.find(s.substr(0, length));
    if (it == extra_.end()) return {Step::kDrop, length, {}};
    key = extended(it->second);
  }
  return {Step::kKey, length, *key};
}

KeyDecoder::Step KeyDecoder::parseUtf8(std::string_view s, bool timedOut) const {
  uint8_t lead = static_cast<uint8_t>(s[0]);
  size_t length;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
  } else {
    return {Step::kDrop, 1, {}};
  }
  for (size_t i = 1; i < length; ++i) {
    if (i == s.size()) return timedOut ? Step{Step::kDrop, i, {}} : Step{};
    uint8_t b = static_cast<uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return {Step::kDrop, i, {}};
    cp = (cp << 6) | (b & 0x3F);
  }
  bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  bool invalid = (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
  int byte = (overlong || invalid) ? -1 : cp437::fromUnicode(cp);
  if (byte < 0x20) return {Step::kDrop, length, {}};
  return {Step::kKey, length, character(static_cast<uint8_t>(byte))};
}

void KeyDecoder::deliver(Key key) {
  // The prefix key: F12 (under rxvt Shift-F12, which comes as F12).
  const bool prefixKey = key.named == Named::kF12 && key.modifiers == 0;
  constexpr int kItself = 6;  // presses of the prefix that give the prefix key itself
  if (prefixKey && ++prefix_ < kItself) return;
  const int presses = std::exchange(prefix_, 0);
  if (presses == 0 || presses == kItself) {
    emit(key, false);
    return;
  }
  // Twice and more, a digit names a function key: 1..9 F1..F9, 0 F10.
  if (presses >= 2 && key.ch >= '0' && key.ch <= '9')
    key = named(functionKey(key.ch == '0' ? 10 : key.ch - '0'));
  const bool plainFunctionKey =
      key.modifiers == 0 && isFunctionKey(key.named) && functionNumber(key.named) <= 10;
  // The modifier of each number of presses: Alt, Ctrl, Shift, none, Alt.
  static constexpr int kLayer[] = {0, kAlt, kCtrl, kShift, 0, kAlt};
  const int layer = kLayer[presses];
  if (plainFunctionKey) {
    key.modifiers = layer;
  } else if (layer == kAlt && key.modifiers == 0 && key.named >= Named::kUp &&
             key.named <= Named::kPgDn) {
    key.modifiers = kCtrl;
  } else if (presses == 1 && key.ch != 0 && altScanFor(key.ch) != 0) {
    key = extended(altScanFor(key.ch));
  }
  emit(key, true);
}

std::string KeyDecoder::dropUnfinishedPrefix() {
  const int presses = std::exchange(prefix_, 0);
  std::string notice;
  for (int i = 0; i < presses; ++i) notice += "F12 ";
  return presses == 0 ? notice : notice + "- NOT FINISHED";
}

void KeyDecoder::emit(const Key& key, bool byPrefix) {
  if (key.ch != 0) {
    keys_.emplace_back(key.ch, byPrefix);
    return;
  }
  uint8_t scan = key.scan != 0 ? key.scan : scanFor(key.named, key.modifiers);
  if (scan == 0) return;
  keys_.emplace_back(0, byPrefix);
  keys_.emplace_back(scan, byPrefix);
}

}  // namespace platform
