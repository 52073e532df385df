// The preview of the current QSO's label and its printing to the printer
// port or to the label file.
#pragma once

#include "labels/label_printer.h"

namespace runoqsl {

// Draws the label of the current QSO in the current size in the colours the
// caller set. keepOpen: the window stays open (for the print question);
// otherwise it waits for a key, throws it away and closes.
void previewLabel(LabelPrinter& lp, bool keepOpen);

// Enter on the list: preview, "Print this label ? (Y/N)", mark and print.
void printLabelFlow(LabelPrinter& lp);
// The current QSO's label to the printer (one job) or to the label file.
void printLabel(LabelPrinter& lp);
// The three printer codes, first in the printer's job.
void sendPrinterInitCodes(LabelPrinter& lp, platform::PrintJob& job);

}  // namespace runoqsl
