/*
 * Shows the log's QSOs in a nine-row window and moves a current QSO through it. The moves share
 * two numbers: currentQso, counted from 1 in the log, and listRow, the window row it stands on, so
 * row r shows QSO currentQso - listRow + r. A step inside the window changes just these two; a
 * step past its top or bottom row rewrites the rows instead. showQsoList sets both numbers along
 * with the window and colours, so it has to run before the moves.
 */
#include "labels/qso_list.h"

#include <algorithm>

#include "labels/label_layouts.h"

namespace runoqsl {

namespace {

constexpr platform::CursorShape kBlockCursor{0, 31};
constexpr platform::CursorShape kThinCursor{30, 31};

// Blanks width cells from the column, then writes the text there.
void writeField(platform::Screen& s, int column, int row, int width, std::string_view text) {
  s.gotoXY(column, row);
  // Clears what a longer text left in the field; a text longer than width is still written whole.
  s.write(std::string(width, ' '));
  s.gotoXY(column, row);
  s.write(text);
}

// QSOs first.. on the nine rows, as far as the log goes.
void writeListRows(LabelPrinter& lp, int first) {
  for (int row = 1; row <= kListRows; ++row) {
    int index = first + row - 1;
    // Rows outside the log are skipped, not blanked.
    if (index >= 1 && index <= lp.labelLogCount()) writeListLine(lp, index, row);
  }
}

}  // namespace

bool hasPrintedMark(const kalmo::QsoRecord& q) {
  return q.newMultiplier == "-";
}
void setPrintedMark(kalmo::QsoRecord& q) {
  q.newMultiplier = "-";
}
bool awaitsLabel(const kalmo::QsoRecord& q) {
  return !hasPrintedMark(q) && !q.isWiped();
}

void writeMarkColumn(LabelPrinter& lp, int row, bool marked) {
  writeField(lp.screen, kMarkColumn, row, 8, marked ? "<--QSL" : "      ");
}

void writeListLine(LabelPrinter& lp, int index, int row) {
  const kalmo::QsoRecord& q = lp.qso(index);
  platform::Screen& s = lp.screen;
  writeField(s, 4, row, 5, q.qsoNumber.str());
  writeField(s, 11, row, 5, labelDateText(q.qsoDate));
  writeField(s, 21, row, 5, q.qsoTime.str());
  writeField(s, kCallColumn, row, 15, q.call.str());
  writeField(s, 44, row, 4, q.rstSent.str());
  writeField(s, 49, row, 4, q.rstReceived.str());
  writeField(s, 54, row, 5, q.band.str());
  writeField(s, 59, row, 4, q.mode.str());
  writeMarkColumn(lp, row, hasPrintedMark(q));
}

void showQsoList(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setTextColor(11);
  s.setWindow(1, 1, 80, 25);
  s.gotoXY(32, 1);
  s.write(" " + lp.logFileName + " " + std::string(10, '\xCD'));
  s.setWindow(2, 2, 78, 10);
  s.setTextColor(15);
  s.setTextBackground(2);
  s.clrScr();
  int n = lp.labelLogCount();
  int row = 0;
  // With 30 QSOs this writes 22 to 30 and the cursor row is 9; with an empty log nothing is
  // written, currentQso is 0 and listRow 1.
  for (int i = std::max(1, n - (kListRows - 1)); i <= n; ++i) writeListLine(lp, i, ++row);
  lp.currentQso = n;
  lp.listRow = std::max(row, 1);
  s.setCursorShape(kThinCursor);
}

void scrollQsoList(LabelPrinter& lp, int direction) {
  lp.ui.hideCursor();
  int first = direction == 1 ? lp.currentQso - (kListRows - 1) : lp.currentQso;
  writeListRows(lp, first);
  lp.screen.setCursorShape(kBlockCursor);
}

void redrawQsoList(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setWindow(2, 2, 78, 10);
  s.setTextColor(15);
  s.setTextBackground(2);
  writeListRows(lp, lp.currentQso - (lp.listRow - 1));
}

// There is no check for the log's end here: the caller must know that a next QSO exists.
void moveDown(LabelPrinter& lp) {
  ++lp.currentQso;
  if (lp.listRow == kListRows)
    scrollQsoList(lp, 1);
  else
    ++lp.listRow;
}

void moveUp(LabelPrinter& lp) {
  --lp.currentQso;
  if (lp.listRow == 1)
    scrollQsoList(lp, 0);
  else
    --lp.listRow;
}

void runToEnd(LabelPrinter& lp) {
  do moveDown(lp);
  while (lp.currentQso < lp.labelLogCount() && !lp.keyboard.keyPending());
  lp.ui.flushKeyboard();
}

void runToStart(LabelPrinter& lp) {
  do moveUp(lp);
  while (lp.currentQso > 1 && !lp.keyboard.keyPending());
  lp.ui.flushKeyboard();
}

void pageDown(LabelPrinter& lp) {
  // From QSO 5 on row 5 of a long log, four steps reach row 9 and five scroll, which leaves QSO 14
  // on row 9.
  for (int i = 0; i < kListRows && lp.currentQso < lp.labelLogCount(); ++i) moveDown(lp);
  lp.screen.gotoXY(kCallColumn, lp.listRow);
}

void pageUp(LabelPrinter& lp) {
  for (int i = 0; i < kListRows && lp.currentQso > 1; ++i) moveUp(lp);
  lp.screen.gotoXY(kCallColumn, lp.listRow);
}

}  // namespace runoqsl
