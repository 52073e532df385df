#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace cp437 = platform::cp437;

TEST(Cp437, ShowsTheControlBytesAsThePcDid) {
  EXPECT_EQ(cp437::toUnicode(0x01), U'\u263A');  // smiley
  EXPECT_EQ(cp437::toUnicode(0x10), U'\u25BA');  // right pointer
  EXPECT_EQ(cp437::toUnicode(0x1F), U'\u25BC');  // down pointer
  EXPECT_EQ(cp437::toUnicode(0x7F), U'\u2302');  // house
  EXPECT_EQ(cp437::toUnicode(0x00), U' ');
  EXPECT_EQ(cp437::toUnicode('A'), U'A');
}

TEST(Cp437, EveryByteShowsAsOnThePcScreen) {
  // The 256 characters of the PC's text screen in byte order: the graphics
  // of the control bytes, ASCII, the house at 7Fh, then the upper half with
  // its letters, box drawing, blocks, Greek and mathematical signs.
  const std::u32string kScreen =
      U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 00h
      U" !\"#$%&'()*+,-./0123456789:;<=>?"       // 20h
      U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"       // 40h
      U"`abcdefghijklmnopqrstuvwxyz{|}~⌂"        // 60h
      U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 80h
      U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // A0h
      U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // C0h
      U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // E0h
  ASSERT_EQ(kScreen.size(), 256u);
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(cp437::toUnicode(static_cast<uint8_t>(b)), kScreen[static_cast<size_t>(b)]) << b;
}

TEST(Cp437, TheUpperHalfMapsBothWays) {
  EXPECT_EQ(cp437::toUnicode(0x84), U'\u00E4');  // a umlaut
  EXPECT_EQ(cp437::toUnicode(0xCD), U'\u2550');  // double line
  EXPECT_EQ(cp437::toUnicode(0xDB), U'\u2588');  // full block
  EXPECT_EQ(cp437::toUnicode(0xFF), U'\u00A0');
  for (int b = 0x20; b < 0x100; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(static_cast<uint8_t>(b))), b) << b;
  }
}

TEST(Cp437, CharactersOutsideThePageHaveNoByte) {
  EXPECT_EQ(cp437::fromUnicode(U'\u00D8'), -1);  // O with stroke
  EXPECT_EQ(cp437::fromUnicode(U'\u263A'), -1);  // a typed smiley is no control key
  EXPECT_EQ(cp437::fromUnicode(U'\u03B2'), 0xE1);
  EXPECT_EQ(cp437::toUtf8("\x84\xCD\r\n"), "\xC3\xA4\xE2\x95\x90\r\n");
}

}  // namespace
