// The status notice on the real status line: a text too long for the line's
// 48 cells is cut to fit after its leading blank, never scrolled off, and the
// notice still knows the line shows it (so refresh and withdraw work on it).

#include "desk/status_notice.h"

#include <gtest/gtest.h>

#include <string>

#include "logger_fixture.h"

namespace kalmo {
namespace {

class StatusNoticeTest : public LoggerTest {
 protected:
  // The status line's 48 cells, columns 14 to 61.
  std::string statusCells() const { return fake.screen.rowText(kStatusRow, 14, 61); }

  StatusNotice notice;
};

// A text of length n: letters in turn, so a cut shows where it fell.
std::string textOf(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

TEST_F(StatusNoticeTest, ATextIsCutToTheLineNeverScrolledAway) {
  struct Case {
    size_t length;
    size_t shownLength;
  };
  for (const Case c : {Case{1, 1}, Case{46, 46}, Case{47, 47}, Case{48, 47}, Case{80, 47}}) {
    SCOPED_TRACE(c.length);
    const std::string text = textOf(c.length);
    notice.show(logger, text);
    const std::string expected =
        " " + text.substr(0, c.shownLength) + std::string(47 - c.shownLength, ' ');
    EXPECT_EQ(statusCells(), expected);
    EXPECT_TRUE(notice.showed(text));

    // The notice still recognises its own text on the line: a changed text
    // replaces it and an empty one takes it away.
    notice.refresh(logger, "next");
    EXPECT_EQ(statusCells(), " NEXT" + std::string(43, ' '));
    notice.show(logger, text);
    notice.refresh(logger, "");
    EXPECT_EQ(statusCells(), std::string(48, ' '));
    EXPECT_FALSE(notice.showed(text));
  }
}

}  // namespace
}  // namespace kalmo
