#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::KeyDecoder;

// Everything the decoder gives for the bytes, each read followed by a
// timeout (as when the operator pauses after each key).
std::string keysFor(KeyDecoder& d, std::string_view bytes) {
  d.feed(bytes);
  d.timeout();
  std::string out;
  while (d.hasKey()) out.push_back(static_cast<char>(d.takeKey()));
  return out;
}

std::string keysFor(std::string_view bytes) {
  KeyDecoder d;
  return keysFor(d, bytes);
}

std::string ext(uint8_t scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

struct Case {
  const char* what;
  std::string bytes;
  std::string keys;
};

class TerminalForms : public testing::TestWithParam<Case> {};

TEST_P(TerminalForms, DecodeToThePcKey) {
  EXPECT_EQ(keysFor(GetParam().bytes), GetParam().keys) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalForms,
    testing::Values(
        // Function keys: SS3 for F1..F4, CSI ~ for the rest; the Linux console's F1..F5.
        Case{"F1 xterm", "\eOP", ext(0x3B)}, Case{"F4 xterm", "\eOS", ext(0x3E)},
        Case{"F5", "\e[15~", ext(0x3F)}, Case{"F10", "\e[21~", ext(0x44)},
        Case{"F11", "\e[23~", ext(0x85)}, Case{"F1 console", "\e[[A", ext(0x3B)},
        Case{"F5 console", "\e[[E", ext(0x3F)}, Case{"F6", "\e[17~", ext(0x40)},
        // Shift, Ctrl and Alt as xterm and tmux send them.
        Case{"Shift-F1", "\e[1;2P", ext(0x54)}, Case{"Shift-F10", "\e[21;2~", ext(0x5D)},
        Case{"Ctrl-F1", "\e[1;5P", ext(0x5E)}, Case{"Ctrl-F4", "\e[1;5S", ext(0x61)},
        Case{"Alt-F1", "\e[1;3P", ext(0x68)}, Case{"Alt-F4", "\e[1;3S", ext(0x6B)},
        Case{"Alt-F8", "\e[19;3~", ext(0x6F)}, Case{"Alt-F10", "\e[21;3~", ext(0x71)},
        Case{"Shift-F1 old xterm SS3", "\eO2P", ext(0x54)},
        // The Linux console's Shift-F3..F10.
        Case{"Shift-F3 console", "\e[25~", ext(0x56)},
        Case{"Shift-F10 console", "\e[34~", ext(0x5D)},
        // Alt as Esc before the key.
        Case{"Alt-x", "\ex", ext(0x2D)}, Case{"Alt-X", "\eX", ext(0x2D)},
        Case{"Alt-q", "\eq", ext(0x10)}, Case{"Alt-m", "\em", ext(0x32)},
        Case{"Alt-1", "\e1", ext(0x78)}, Case{"Alt-9", "\e9", ext(0x80)},
        Case{"Alt-0", "\e0", ext(0x81)}, Case{"Alt--", "\e-", ext(0x82)},
        Case{"Alt-=", "\e=", ext(0x83)}, Case{"Alt-O", "\eO", ext(0x18)},
        Case{"Alt-F1 meta escape", "\e\eOP", ext(0x68)},
        Case{"Alt-F8 meta escape", "\e\e[19~", ext(0x6F)},
        // Cursor keys in their plain, application and modified forms.
        Case{"Up", "\e[A", ext(0x48)}, Case{"Down app", "\eOB", ext(0x50)},
        Case{"Left", "\e[D", ext(0x4B)}, Case{"Right", "\e[C", ext(0x4D)},
        Case{"Home libvterm", "\e[H", ext(0x47)}, Case{"End libvterm", "\e[F", ext(0x4F)},
        Case{"Home tmux", "\e[1~", ext(0x47)}, Case{"End tmux", "\e[4~", ext(0x4F)},
        Case{"Home app", "\eOH", ext(0x47)}, Case{"Home rxvt", "\e[7~", ext(0x47)},
        Case{"PgUp", "\e[5~", ext(0x49)}, Case{"PgDn", "\e[6~", ext(0x51)},
        Case{"Ins", "\e[2~", ext(0x52)}, Case{"Del", "\e[3~", ext(0x53)},
        Case{"Ctrl-Left", "\e[1;5D", ext(0x73)}, Case{"Ctrl-Right", "\e[1;5C", ext(0x74)},
        Case{"Ctrl-Home", "\e[1;5H", ext(0x77)}, Case{"Ctrl-End", "\e[1;5F", ext(0x75)},
        Case{"Ctrl-PgUp", "\e[5;5~", ext(0x84)}, Case{"Ctrl-PgDn", "\e[6;5~", ext(0x76)},
        Case{"Shift-Up is Up", "\e[1;2A", ext(0x48)}, Case{"Shift-Tab", "\e[Z", ext(0x0F)},
        // Enter, Ctrl-Enter, Backspace and control characters.
        Case{"Enter", "\r", "\r"}, Case{"Ctrl-J", "\n", "\n"},
        Case{"Ctrl-Enter CSI u", "\e[13;5u", "\n"},
        Case{"Ctrl-Enter modifyOtherKeys", "\e[27;5;13~", "\n"},
        Case{"Enter CSI u", "\e[13u", "\r"}, Case{"Keypad Enter", "\eOM", "\r"},
        Case{"Backspace DEL", "\x7F", "\b"}, Case{"Backspace BS", "\b", "\b"},
        Case{"Ctrl-S", "\x13", "\x13"}, Case{"Ctrl-N", "\x0E", "\x0E"}, Case{"Tab", "\t", "\t"},
        Case{"Alt-x CSI u", "\e[120;3u", ext(0x2D)}, Case{"Ctrl-a CSI u", "\e[97;5u", "\x01"},
        Case{"NUL dropped", std::string("\0a", 2), "a"},
        // Text: ASCII as it is, UTF-8 mapped to code page 437.
        Case{"letters", "sm5abc", "sm5abc"}, Case{"a umlaut", "\xC3\xA4", "\x84"},
        Case{"A ring", "\xC3\x85", "\x8F"}, Case{"sharp s", "\xC3\x9F", "\xE1"},
        Case{"box line", "\xE2\x95\x90", "\xCD"}, Case{"not in 437", "x\xC3\x98y", "xy"},
        Case{"stray continuation",
             "a\x80\xBF"
             "b",
             "ab"},
        Case{"lead without continuation", "\xC3z", "z"}, Case{"overlong", "\xE0\x80\xAF!", "!"},
        Case{"surrogate", "\xED\xA0\x80!", "!"}, Case{"emoji", "\xF0\x9F\x98\x80!", "!"},
        Case{"cut at the end", "a\xE2\x95", "a"},
        // Unknown and broken sequences go whole, leaving no stray characters.
        Case{"unknown CSI", "\e[99~x", "x"}, Case{"cursor report", "\e[12;40R", ""},
        Case{"private CSI", "\e[?1;2c", ""}, Case{"focus event", "\e[I", ""},
        Case{"unknown SS3", "\eOz", ""}, Case{"console unknown", "\e[[Z", ""},
        Case{"broken off by a control", "\e[1;\r", "\r"},
        Case{"half sequence at timeout", "\e[1;5", ""},
        Case{"over-long CSI", "\e[" + std::string(5000, '1') + "~x", "x"},
        Case{"over-long CSI broken off", "\e[" + std::string(100, ';') + "\r", "\r"},
        Case{"over-long CSI at timeout", "\e[" + std::string(100, '9'), ""},
        // Esc alone, or before a byte that has no Alt form.
        Case{"Esc", "\e", "\e"}, Case{"Esc Esc", "\e\e", "\e\e"},
        Case{"Esc then Enter", "\e\r", "\e\r"}, Case{"Esc then [", "\e[", "\e["},
        Case{"Esc then comma", "\e,", "\e,"}));

TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
  KeyDecoder d;
  for (char b : std::string("\e[1;5")) {
    d.feed(std::string_view(&b, 1));
    EXPECT_FALSE(d.hasKey());
    EXPECT_TRUE(d.incomplete());
  }
  d.feed("D");
  ASSERT_TRUE(d.hasKey());
  EXPECT_EQ(d.takeKey(), 0);
  EXPECT_EQ(d.takeKey(), 0x73);
  EXPECT_FALSE(d.incomplete());

  d.feed("\xC3");
  EXPECT_FALSE(d.hasKey());
  d.feed("\xA4");
  ASSERT_TRUE(d.hasKey());
  EXPECT_EQ(d.takeKey(), 0x84);
}

TEST(KeyDecoder, AnOverLongSequenceInPiecesGoesWhole) {
  KeyDecoder d;
  d.feed("a\e[");
  for (int i = 0; i < 40; ++i) d.feed(std::string(256, '1'));
  d.feed("~b");
  std::string keys;
  while (d.hasKey()) keys.push_back(static_cast<char>(d.takeKey()));
  EXPECT_EQ(keys, "ab");
  EXPECT_FALSE(d.incomplete());
  // One never ended ends with the escape time: what follows is typed.
  d.feed("\e[" + std::string(300, '2'));
  EXPECT_TRUE(d.incomplete());
  d.timeout();
  EXPECT_FALSE(d.incomplete());
  EXPECT_EQ(keysFor(d, "c"), "c");
}

TEST(KeyDecoder, EscIsTheEscKeyOnlyWhenNothingFollowsInTime) {
  KeyDecoder d;
  d.feed("\e");
  EXPECT_FALSE(d.hasKey());
  d.feed("x");
  EXPECT_EQ(keysFor(d, ""), ext(0x2D));

  d.feed("\e");
  d.timeout();
  d.feed("x");
  EXPECT_EQ(keysFor(d, ""), "\ex");
}

TEST(KeyDecoder, SeveralKeysInOneRead) {
  EXPECT_EQ(keysFor("\eOPab\e[A\r"), ext(0x3B) + "ab" + ext(0x48) + "\r");
}

TEST(KeyDecoder, TerminfoStringsFillTheGaps) {
  KeyDecoder d;
  d.addSequence("\e[1;5D", 0x01);  // known already: the built-in meaning stays
  d.addSequence("\eOd", 0x73);     // rxvt's Ctrl-Left
  d.addSequence("x", 0x3B);        // not an escape sequence: ignored
  EXPECT_EQ(keysFor(d, "\e[1;5D"), ext(0x73));
  EXPECT_EQ(keysFor(d, "\eOd"), ext(0x73));
  EXPECT_EQ(keysFor(d, "x"), "x");
}

// The forms of the key requests: xterm's modifyOtherKeys ("CSI 27 ; m ; k
// ~"; tmux sends the same keys as "CSI k ; m u"), and the kitty keyboard
// protocol's disambiguation, for every key of the desk's key map that has
// one. The keys of the map without such a form (F-keys, cursor keys, Ins,
// Del) keep their usual forms under both; they are in Keys above.
INSTANTIATE_TEST_SUITE_P(
    UnambiguousKeys, TerminalForms,
    testing::Values(
        // modifyOtherKeys: Alt with the letters and the digit of the key map.
        Case{"Alt-B", "\e[27;3;98~", ext(0x30)}, Case{"Alt-E", "\e[27;3;101~", ext(0x12)},
        Case{"Alt-1", "\e[27;3;49~", ext(0x78)}, Case{"Alt-S", "\e[27;3;115~", ext(0x1F)},
        Case{"Alt-P", "\e[27;3;112~", ext(0x19)}, Case{"Alt-K", "\e[27;3;107~", ext(0x25)},
        Case{"Alt-H", "\e[27;3;104~", ext(0x23)}, Case{"Alt-F", "\e[27;3;102~", ext(0x21)},
        Case{"Alt-T", "\e[27;3;116~", ext(0x14)}, Case{"Alt-N", "\e[27;3;110~", ext(0x31)},
        Case{"Alt-M", "\e[27;3;109~", ext(0x32)}, Case{"Alt-X", "\e[27;3;120~", ext(0x2D)},
        Case{"Alt-I", "\e[27;3;105~", ext(0x17)}, Case{"Alt-Shift-X", "\e[27;4;88~", ext(0x2D)},
        // Ctrl-Enter, and the Ctrl letters as level 2 would send them.
        Case{"Ctrl-Enter", "\e[27;5;13~", "\n"}, Case{"Ctrl-D level 2", "\e[27;5;100~", "\x04"},
        Case{"Ctrl-S level 2", "\e[27;5;115~", "\x13"},
        Case{"Ctrl-L level 2", "\e[27;5;108~", "\x0C"},
        Case{"Ctrl-N level 2", "\e[27;5;110~", "\x0E"}, Case{"Shift-Tab", "\e[27;2;9~", ext(0x0F)},
        Case{"Shift-Space", "\e[27;2;32~", " "}, Case{"Ctrl-Backspace", "\e[27;5;127~", "\b"},
        // The kitty protocol: Esc, Alt and Ctrl keys as "CSI code ; m u".
        Case{"Esc kitty", "\e[27u", "\e"}, Case{"Alt-x kitty", "\e[120;3u", ext(0x2D)},
        Case{"Alt-1 kitty", "\e[49;3u", ext(0x78)}, Case{"Alt-h kitty", "\e[104;3u", ext(0x23)},
        Case{"Ctrl-Enter kitty", "\e[13;5u", "\n"}, Case{"Ctrl-d kitty", "\e[100;5u", "\x04"},
        Case{"Ctrl-n kitty", "\e[110;5u", "\x0E"}, Case{"Shift-Tab kitty", "\e[9;2u", ext(0x0F)},
        // CapsLock (64) and NumLock (128) change no key: CapsLock is the
        // SSB transmit switch and often on.
        Case{"Alt-x with CapsLock", "\e[120;67u", ext(0x2D)},
        Case{"Ctrl-Enter with NumLock", "\e[13;133u", "\n"},
        Case{"Ctrl-F1 with CapsLock", "\e[1;69P", ext(0x5E)},
        Case{"Ctrl-d with both locks", "\e[100;197u", "\x04"},
        Case{"modifier out of range", "\e[120;300ux", "x"},
        // Its keypad keys: the characters and keys they stand for.
        Case{"keypad 5", "\e[57404u", "5"}, Case{"keypad +", "\e[57413u", "+"},
        Case{"keypad Enter", "\e[57414u", "\r"}, Case{"Ctrl keypad Enter", "\e[57414;5u", "\n"},
        Case{"keypad Up", "\e[57419u", ext(0x48)},
        Case{"Ctrl keypad Left", "\e[57417;5u", ext(0x73)},
        Case{"keypad Del", "\e[57426u", ext(0x53)}, Case{"keypad Begin", "\e[57427ux", "x"},
        // F3 as kitty sends it, modified and not.
        Case{"F3 kitty", "\e[13~", ext(0x3D)}, Case{"Ctrl-F3 kitty", "\e[13;5~", ext(0x60)},
        // The terminal's answer to the kitty protocol's query is no key.
        Case{"kitty answer", "\e[?0ux", "x"}, Case{"kitty answer with flags", "\e[?31u", ""}));

TEST(KeyDecoder, TellsTheKittyProtocolsAnswer) {
  KeyDecoder d;
  EXPECT_FALSE(d.takeKittyReply());
  EXPECT_EQ(keysFor(d, "a\e[?1ub"), "ab");
  EXPECT_TRUE(d.takeKittyReply());
  EXPECT_FALSE(d.takeKittyReply());            // told once
  EXPECT_EQ(keysFor(d, "\e[?1;2c\e[1u"), "");  // other answers are none
  EXPECT_FALSE(d.takeKittyReply());
}

// The kitty keyboard protocol's table of functional keys, row by row, each
// key plain and with Shift, Alt, Ctrl and their combinations, and each of
// those again with CapsLock (64), NumLock (128) and both, which change no
// key. Under the protocol a plain F1..F4 comes as "CSI P".."CSI S" (F3 also
// as "CSI 13 ~"), a modified one as "CSI 1 ; m P"; the "~" keys as "CSI n ;
// m ~"; the rest as "CSI code ; m u". The PC's codes are the BIOS's: plain,
// Shift, Ctrl, Alt (Alt wins over Ctrl, Ctrl over Shift).
TEST(KeyDecoder, KittyFunctionalKeysWithEveryModifier) {
  struct Row {
    const char* name;
    std::string number;  // before the modifiers; "" for "CSI final" unmodified
    char final;
    std::string plain, shift, ctrl, alt;
  };
  const std::string esc = "\e", enter = "\r", tab = "\t", bs = "\b";
  const std::vector<Row> rows = {
      {"ESCAPE", "27", 'u', esc, esc, esc, esc},
      {"ENTER", "13", 'u', enter, enter, "\n", enter},
      {"TAB", "9", 'u', tab, ext(0x0F), tab, tab},
      {"BACKSPACE", "127", 'u', bs, bs, bs, bs},
      {"INSERT", "2", '~', ext(0x52), ext(0x52), ext(0x92), ext(0xA2)},
      {"DELETE", "3", '~', ext(0x53), ext(0x53), ext(0x93), ext(0xA3)},
      {"LEFT", "", 'D', ext(0x4B), ext(0x4B), ext(0x73), ext(0x9B)},
      {"RIGHT", "", 'C', ext(0x4D), ext(0x4D), ext(0x74), ext(0x9D)},
      {"UP", "", 'A', ext(0x48), ext(0x48), ext(0x8D), ext(0x98)},
      {"DOWN", "", 'B', ext(0x50), ext(0x50), ext(0x91), ext(0xA0)},
      {"PAGE_UP", "5", '~', ext(0x49), ext(0x49), ext(0x84), ext(0x99)},
      {"PAGE_DOWN", "6", '~', ext(0x51), ext(0x51), ext(0x76), ext(0xA1)},
      {"HOME", "", 'H', ext(0x47), ext(0x47), ext(0x77), ext(0x97)},
      {"HOME ~", "7", '~', ext(0x47), ext(0x47), ext(0x77), ext(0x97)},
      {"END", "", 'F', ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F)},
      {"END ~", "8", '~', ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F)},
      {"F1", "", 'P', ext(0x3B), ext(0x54), ext(0x5E), ext(0x68)},
      {"F1 ~", "11", '~', ext(0x3B), ext(0x54), ext(0x5E), ext(0x68)},
      {"F2", "", 'Q', ext(0x3C), ext(0x55), ext(0x5F), ext(0x69)},
      {"F2 ~", "12", '~', ext(0x3C), ext(0x55), ext(0x5F), ext(0x69)},
      {"F3", "", 'R', ext(0x3D), ext(0x56), ext(0x60), ext(0x6A)},
      {"F3 ~", "13", '~', ext(0x3D), ext(0x56), ext(0x60), ext(0x6A)},
      {"F4", "", 'S', ext(0x3E), ext(0x57), ext(0x61), ext(0x6B)},
      {"F4 ~", "14", '~', ext(0x3E), ext(0x57), ext(0x61), ext(0x6B)},
      {"F5", "15", '~', ext(0x3F), ext(0x58), ext(0x62), ext(0x6C)},
      {"F6", "17", '~', ext(0x40), ext(0x59), ext(0x63), ext(0x6D)},
      {"F7", "18", '~', ext(0x41), ext(0x5A), ext(0x64), ext(0x6E)},
      {"F8", "19", '~', ext(0x42), ext(0x5B), ext(0x65), ext(0x6F)},
      {"F9", "20", '~', ext(0x43), ext(0x5C), ext(0x66), ext(0x70)},
      {"F10", "21", '~', ext(0x44), ext(0x5D), ext(0x67), ext(0x71)},
      {"F11", "23", '~', ext(0x85), ext(0x87), ext(0x89), ext(0x8B)},
      // A plain F12 is the prefix and waits for its key.
      {"F12", "24", '~', "", ext(0x88), ext(0x8A), ext(0x8C)},
      {"KP_0", "57399", 'u', "0", "0", "0", "0"},
      {"KP_9", "57408", 'u', "9", "9", "9", "9"},
      {"KP_DECIMAL", "57409", 'u', ".", ".", ".", "."},
      {"KP_DIVIDE", "57410", 'u', "/", "/", "/", "/"},
      {"KP_MULTIPLY", "57411", 'u', "*", "*", "*", "*"},
      {"KP_SUBTRACT", "57412", 'u', "-", "-", "-", "-"},
      {"KP_ADD", "57413", 'u', "+", "+", "+", "+"},
      {"KP_ENTER", "57414", 'u', enter, enter, "\n", enter},
      {"KP_EQUAL", "57415", 'u', "=", "=", "=", "="},
      {"KP_SEPARATOR", "57416", 'u', ",", ",", ",", ","},
      {"KP_LEFT", "57417", 'u', ext(0x4B), ext(0x4B), ext(0x73), ext(0x9B)},
      {"KP_RIGHT", "57418", 'u', ext(0x4D), ext(0x4D), ext(0x74), ext(0x9D)},
      {"KP_UP", "57419", 'u', ext(0x48), ext(0x48), ext(0x8D), ext(0x98)},
      {"KP_DOWN", "57420", 'u', ext(0x50), ext(0x50), ext(0x91), ext(0xA0)},
      {"KP_PAGE_UP", "57421", 'u', ext(0x49), ext(0x49), ext(0x84), ext(0x99)},
      {"KP_PAGE_DOWN", "57422", 'u', ext(0x51), ext(0x51), ext(0x76), ext(0xA1)},
      {"KP_HOME", "57423", 'u', ext(0x47), ext(0x47), ext(0x77), ext(0x97)},
      {"KP_END", "57424", 'u', ext(0x4F), ext(0x4F), ext(0x75), ext(0x9F)},
      {"KP_INSERT", "57425", 'u', ext(0x52), ext(0x52), ext(0x92), ext(0xA2)},
      {"KP_DELETE", "57426", 'u', ext(0x53), ext(0x53), ext(0x93), ext(0xA3)},
      // Keys the PC's keyboard gives no code for: nothing arrives.
      {"KP_BEGIN", "57427", 'u', "", "", "", ""},
      {"CAPS_LOCK", "57358", 'u', "", "", "", ""},
      {"SCROLL_LOCK", "57359", 'u', "", "", "", ""},
      {"NUM_LOCK", "57360", 'u', "", "", "", ""},
      {"PRINT_SCREEN", "57361", 'u', "", "", "", ""},
      {"PAUSE", "57362", 'u', "", "", "", ""},
      {"MENU", "57363", 'u', "", "", "", ""},
      {"F13", "57376", 'u', "", "", "", ""},
      {"F35", "57398", 'u', "", "", "", ""},
      {"MEDIA_PLAY", "57428", 'u', "", "", "", ""},
      {"MUTE_VOLUME", "57440", 'u', "", "", "", ""},
      {"LEFT_SHIFT", "57441", 'u', "", "", "", ""},
      {"RIGHT_CONTROL", "57448", 'u', "", "", "", ""},
      {"ISO_LEVEL5_SHIFT", "57454", 'u', "", "", "", ""},
  };
  struct Modifier {
    const char* name;
    int bits;
    std::string Row::*keys;
  };
  const std::vector<Modifier> modifiers = {
      {"none", 0, &Row::plain},   {"Shift", 1, &Row::shift},     {"Alt", 2, &Row::alt},
      {"Ctrl", 4, &Row::ctrl},    {"Ctrl-Shift", 5, &Row::ctrl}, {"Alt-Shift", 3, &Row::alt},
      {"Ctrl-Alt", 6, &Row::alt},
  };
  for (const Row& row : rows) {
    for (const Modifier& m : modifiers) {
      for (int locks : {0, 64, 128, 64 | 128}) {
        const int bits = m.bits | locks;
        std::string bytes = "\e[";
        if (bits == 0) {
          bytes += row.number;
        } else {
          bytes += (row.number.empty() ? "1" : row.number) + ";" + std::to_string(bits + 1);
        }
        bytes += row.final;
        KeyDecoder d;
        EXPECT_EQ(keysFor(d, bytes), row.*m.keys) << row.name << " " << m.name << " locks " << locks
                                                  << " " << testing::PrintToString(bytes);
      }
    }
  }
}

// The kitty protocol's sub-parameters: alternate key codes after the code,
// the event type after the modifiers (1 press, 2 repeat, 3 release), the
// key's text as a third field. A release is no key.
TEST(KeyDecoder, KittySubParameters) {
  for (const Case& c : std::vector<Case>{
           {"press", "\e[99;5:1u", "\x03"},
           {"repeat", "\e[99;5:2u", "\x03"},
           {"release", "\e[99;5:3ux", "x"},
           {"F1 release", "\e[1;1:3Px", "x"},
           {"Ctrl-F3 repeat", "\e[13;5:2~", ext(0x60)},
           {"Up release", "\e[1;1:3Ax", "x"},
           {"alternate codes", "\e[120:88:120;3u", ext(0x2D)},
           {"text field", "\e[97;1;97u", "a"},
           {"release of a lock-modified key", "\e[120;67:3u", ""},
       }) {
    EXPECT_EQ(keysFor(c.bytes), c.keys) << c.what << " " << testing::PrintToString(c.bytes);
  }
}

// rxvt's forms: its modifiers by the final byte on the "~" keys, its F11
// and F12 sending Shift-F1's and Shift-F2's bytes, its cursor keys.
TEST(KeyDecoder, RxvtForms) {
  struct RxvtCase {
    std::string bytes, rxvt, elsewhere;
  };
  for (const RxvtCase& c : std::vector<RxvtCase>{
           {"\e[11^", ext(0x5E), ext(0x5E)},            // Ctrl-F1
           {"\e[14^", ext(0x61), ext(0x61)},            // Ctrl-F4
           {"\e[21^", ext(0x67), ext(0x67)},            // Ctrl-F10
           {"\e[13@", ext(0x60), ext(0x60)},            // Ctrl-Shift-F3: Ctrl-F3
           {"\e[5^", ext(0x84), ext(0x84)},             // Ctrl-PgUp
           {"\e[6^", ext(0x76), ext(0x76)},             // Ctrl-PgDn
           {"\e[7^", ext(0x77), ext(0x77)},             // Ctrl-Home
           {"\e[8^", ext(0x75), ext(0x75)},             // Ctrl-End
           {"\e[3^", ext(0x93), ext(0x93)},             // Ctrl-Del
           {"\eOd", ext(0x73), ext(0x73)},              // Ctrl-Left
           {"\eOc", ext(0x74), ext(0x74)},              // Ctrl-Right
           {"\e[d", ext(0x4B), ext(0x4B)},              // Shift-Left: Left
           {"\e[23~", ext(0x54), ext(0x85)},            // Shift-F1 there, F11 elsewhere
           {"\e[24~x", ext(0x55) + "x", ext(0x2D)},     // Shift-F2 there, F12 X (Alt-X) elsewhere
           {"\e[25~", ext(0x56), ext(0x56)},            // Shift-F3
           {"\e[34~", ext(0x5D), ext(0x5D)},            // Shift-F10
           {"\e[23$", ext(0x85), ""},                   // Shift-F11: F11 there
           {"\e[2$", ext(0x52), ""},                    // Shift-Ins: Ins
           {"\e[24$x", ext(0x2D), ""},                  // Shift-F12: the prefix, then Alt-X
           {"\e[24$\e[24$\eOP", ext(0x5E), ext(0x3B)},  // Shift-F12 twice, F1: Ctrl-F1
       }) {
    KeyDecoder rxvt;
    rxvt.useRxvtKeys();
    EXPECT_EQ(keysFor(rxvt, c.bytes), c.rxvt) << testing::PrintToString(c.bytes);
    KeyDecoder other;
    EXPECT_EQ(keysFor(other, c.bytes), c.elsewhere) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, F12IsThePrefixForKeysTheTerminalKeeps) {
  struct PrefixCase {
    int presses;
    std::string after;
    std::string keys;
  };
  for (const PrefixCase& c : std::vector<PrefixCase>{
           {1, "\eOP", ext(0x68)},     // Alt-F1
           {1, "\e[21~", ext(0x71)},   // Alt-F10
           {1, "\e[5~", ext(0x84)},    // Ctrl-PgUp
           {1, "\e[6~", ext(0x76)},    // Ctrl-PgDn
           {1, "\e[D", ext(0x73)},     // Ctrl-Left
           {1, "\e[H", ext(0x77)},     // Ctrl-Home
           {1, "x", ext(0x2D)},        // Alt-X
           {1, "h", ext(0x23)},        // Alt-H
           {1, "1", ext(0x78)},        // Alt-1
           {1, "\r", "\r"},            // no Alt form: the key itself
           {1, "\e[1;5P", ext(0x5E)},  // a modified key stays as it is
           {2, "\eOP", ext(0x5E)},     // Ctrl-F1
           {2, "4", ext(0x61)},        // Ctrl-F4 by its number
           {2, "\e[1~", ext(0x47)},    // no Ctrl form: the key itself
           {2, "x", "x"},
           {3, "\eOP", ext(0x54)},    // Shift-F1
           {3, "2", ext(0x55)},       // Shift-F2 by its number
           {3, "0", ext(0x5D)},       // Shift-F10 by its number
           {4, "1", ext(0x3B)},       // F1 by its number
           {4, "0", ext(0x44)},       // F10 by its number
           {4, "\e[21~", ext(0x44)},  // F10 itself
           {5, "1", ext(0x68)},       // Alt-F1 by its number
           {5, "\e[21~", ext(0x71)},  // Alt-F10
           {5, "\e[24~", ext(0x86)},  // six times: F12
       }) {
    KeyDecoder d;
    for (int i = 0; i < c.presses; ++i) EXPECT_EQ(keysFor(d, "\e[24~"), "");
    EXPECT_EQ(keysFor(d, c.after), c.keys) << c.presses << " " << testing::PrintToString(c.after);
    EXPECT_EQ(keysFor(d, "x"), "x");  // the prefix acts once
  }
}

}  // namespace

namespace {

// A prefix given up: the words say how often F12 was pressed, and the key
// after it is itself again. Nothing pending: no words.
TEST(KeyDecoder, AnUnfinishedPrefixIsGivenUpInWords) {
  KeyDecoder idle;
  EXPECT_EQ(idle.dropUnfinishedPrefix(), "");
  for (int presses = 1; presses <= 5; ++presses) {
    KeyDecoder d;
    std::string words;
    for (int i = 0; i < presses; ++i) {
      EXPECT_EQ(keysFor(d, "\e[24~"), "");
      words += "F12 ";
    }
    EXPECT_EQ(d.prefixPresses(), presses);
    EXPECT_EQ(d.dropUnfinishedPrefix(), words + "- NOT FINISHED");
    EXPECT_EQ(d.prefixPresses(), 0);
    EXPECT_EQ(keysFor(d, "\eOP"), ext(0x3B)) << presses;  // F1 itself
  }
}

// Each byte says whether it came of an F12 form: both bytes of Ctrl-F1 made
// with F12 F12 F1, none of the key pressed itself nor of F12 pressed six
// times (F12 itself).
TEST(KeyDecoder, TellsWhichKeysCameOfAnF12Form) {
  struct ByPrefix {
    std::string bytes;
    bool byPrefix;
  };
  const std::string f12 = "\e[24~";
  for (const ByPrefix& c : std::vector<ByPrefix>{
           {f12 + f12 + "\eOP", true},
           {f12 + "x", true},
           {"\e[1;5P", false},
           {"x", false},
           {f12 + f12 + f12 + f12 + f12 + f12, false},
       }) {
    KeyDecoder d;
    d.feed(c.bytes);
    ASSERT_TRUE(d.hasKey()) << testing::PrintToString(c.bytes);
    while (d.hasKey()) {
      d.takeKey();
      EXPECT_EQ(d.lastKeyByPrefix(), c.byPrefix) << testing::PrintToString(c.bytes);
    }
  }
}

}  // namespace
