/*
 * Writes to a fresh Screen and reads cells back by screen coordinates, while the cursor and
 * writeAt count from the window's top left corner, starting at 1.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

using platform::Cell;
using platform::Screen;

TEST(Screen, WritesWrapAndScrollInsideTheWindow) {
  Screen s;
  s.setWindow(10, 5, 14, 6);  // 5 columns, 2 lines
  s.setAttr(0x1F);
  // Ten letters fill both lines, so K needs a scroll; L and M follow it and leave the cursor in
  // column 4.
  s.write("ABCDEFGHIJKLM");
  // Line 1 scrolled away; the window now holds "FGHIJ" and "KLM".
  EXPECT_EQ(s.rowText(5, 10, 14), "FGHIJ");
  EXPECT_EQ(s.rowText(6, 10, 14), "KLM  ");
  EXPECT_EQ(s.cell(10, 5), (Cell{'F', 0x1F}));
  EXPECT_EQ(s.whereX(), 4);
  EXPECT_EQ(s.whereY(), 2);
  // Nothing outside the window was touched.
  EXPECT_EQ(s.cell(9, 5), (Cell{' ', 0x07}));
  EXPECT_EQ(s.cell(15, 6), (Cell{' ', 0x07}));
}

TEST(Screen, WriteAtDoesNotMoveTheCursor) {
  Screen s;
  s.setWindow(2, 10, 60, 18);
  s.gotoXY(3, 4);
  s.writeAt(14, 1, "SM5ABC", 0x2F);
  EXPECT_EQ(s.rowText(10, 15, 20), "SM5ABC");
  EXPECT_EQ(s.cell(15, 10).attr, 0x2F);
  EXPECT_EQ(s.whereX(), 3);
  EXPECT_EQ(s.whereY(), 4);
}

TEST(Screen, ColoursKeepTheOtherHalfOfTheAttribute) {
  Screen s;
  s.setAttr(0x07);
  s.setTextBackground(2);
  s.setTextColor(15);
  EXPECT_EQ(s.attr(), 0x2F);
  // Adding 128 sets the blink bit, bit 7: 0x2F becomes 0xAF, with background 2 kept.
  s.setTextColor(15 + 128);
  EXPECT_EQ(s.attr(), 0xAF);
  s.normVideo();
  EXPECT_EQ(s.attr(), 0x07);
}

TEST(Screen, LineInsertAndDeleteStayInTheWindow) {
  Screen s;
  s.setWindow(1, 1, 3, 3);
  // Eight letters leave the ninth cell free, so nothing scrolls yet; insLine then pushes CC out
  // for good.
  s.write("AAABBBCC");
  s.gotoXY(1, 2);
  s.insLine();
  EXPECT_EQ(s.rowText(1, 1, 3), "AAA");
  EXPECT_EQ(s.rowText(2, 1, 3), "   ");
  EXPECT_EQ(s.rowText(3, 1, 3), "BBB");
  s.delLine();
  EXPECT_EQ(s.rowText(2, 1, 3), "BBB");
  EXPECT_EQ(s.rowText(3, 1, 3), "   ");
}

}  // namespace
