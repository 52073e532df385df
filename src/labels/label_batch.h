// The batch (F8): labels for every QSO not yet marked, or for a range of QSO
// numbers, printed in log order to the current output with a progress line
// that Esc stops between labels; and, with a sheet, the preview of the next
// sheet as an image.
#pragma once

#include <vector>

#include "labels/label_printer.h"

namespace runoqsl {

// The BATCH window: what to print, the question, the progress.
void runBatch(LabelPrinter& lp);

// The QSOs a batch of all labels prints: not marked, not wiped.
std::vector<int> qsosAwaitingLabels(LabelPrinter& lp);
// The QSOs numbered from..to, marked or not, in log order.
std::vector<int> qsosNumbered(LabelPrinter& lp, int from, int to);

// The labels a batch of these QSOs prints to the current output: one a QSO,
// or on a sheet of cards up to labels.sheet.qsos-per-label of one station.
std::vector<std::vector<int>> batchLabels(LabelPrinter& lp, const std::vector<int>& qsos);
// Prints the labels in turn, showing "Printing K of N" at (column, row) of
// the current window; a sheet in hand at the end is printed. Returns how
// many were printed (fewer when Esc, a sheet the queue did not take or a
// refused job stopped it).
int printBatch(LabelPrinter& lp, const std::vector<std::vector<int>>& labels, int column, int row);

}  // namespace runoqsl
