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

TEST(KeyDecoder, F12IsThePrefixForKeysTheDesktopKeeps) {
  struct PrefixCase {
    std::string after;
    std::string keys;
  };
  for (const PrefixCase& c : std::vector<PrefixCase>{
           {"\eOP", ext(0x68)},          // Alt-F1
           {"\e[21~", ext(0x71)},        // Alt-F10
           {"\e[5~", ext(0x84)},         // Ctrl-PgUp
           {"\e[6~", ext(0x76)},         // Ctrl-PgDn
           {"\e[D", ext(0x73)},          // Ctrl-Left
           {"\e[H", ext(0x77)},          // Ctrl-Home
           {"x", ext(0x2D)},             // Alt-X
           {"1", ext(0x78)},             // Alt-1
           {"\r", "\r"},                 // no Alt form: the key itself
           {"\e[24~\eOP", ext(0x5E)},    // F12 twice, then F1: Ctrl-F1
           {"\e[24~\e[1~", ext(0x47)},   // F12 twice, then no F-key: the key itself
           {"\e[24~\e[24~", ext(0x86)},  // F12 three times: F12
           {"\e[1;5P", ext(0x5E)},       // a modified key stays as it is
       }) {
    KeyDecoder d;
    EXPECT_EQ(keysFor(d, "\e[24~"), "");
    EXPECT_EQ(keysFor(d, c.after), c.keys) << testing::PrintToString(c.after);
    EXPECT_EQ(keysFor(d, "x"), "x");  // the prefix acts once
  }
}

}  // namespace
