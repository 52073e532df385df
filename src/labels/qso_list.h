// The list of the log's QSOs in the list window (2,2)-(78,10): nine rows,
// the current QSO under the cursor at column 27, and the moves through it.
#pragma once

#include "labels/label_printer.h"

namespace runoqsl {

constexpr int kListRows = 9;
constexpr int kCallColumn = 27;
constexpr int kMarkColumn = 65;

// Draws the list after a log was read: the last nine QSOs, the last one current.
void showQsoList(LabelPrinter& lp);
// Writes QSO index on a row of the list window.
void writeListLine(LabelPrinter& lp, int index, int row);
// "<--QSL" (or blanks) at column 65 of a row.
void writeMarkColumn(LabelPrinter& lp, int row, bool marked);

// The printed mark lives in the record in memory: newMultiplier "-".
bool hasPrintedMark(const kalmo::QsoRecord& q);
void setPrintedMark(kalmo::QsoRecord& q);
// What a batch of all labels prints: a QSO with no mark that is not wiped.
bool awaitsLabel(const kalmo::QsoRecord& q);

void moveDown(LabelPrinter& lp);
void moveUp(LabelPrinter& lp);
void runToEnd(LabelPrinter& lp);    // End: down until the last QSO or a key
void runToStart(LabelPrinter& lp);  // Home: up until QSO 1 or a key
void pageDown(LabelPrinter& lp);
void pageUp(LabelPrinter& lp);

// Redraws the rows of the list as they stand, the current QSO on listRow.
void redrawQsoList(LabelPrinter& lp);
// Redraws the nine rows with the current QSO at the bottom (direction 1) or
// at the top (direction 0).
void scrollQsoList(LabelPrinter& lp, int direction);

}  // namespace runoqsl
