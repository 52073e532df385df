// The preview of the current QSO's label and its printing to the printer
// port or to the label file.
#pragma once

#include "labels/label_printer.h"
#include "platform/runtime_error.h"

namespace runoqsl {

// Draws the label of the current QSO in the current size in the colours the
// caller set. keepOpen: the window stays open (for the print question);
// otherwise it waits for a key, throws it away and closes.
void previewLabel(LabelPrinter& lp, bool keepOpen);

// Enter on the list: preview, "Print this label ? (Y/N)", mark and print.
void printLabelFlow(LabelPrinter& lp);
// The current QSO's label to the printer (one job), to the label file (with
// a beep) or onto the sheet (with a beep); false when it did not go out.
bool printLabel(LabelPrinter& lp);
// QSO qso's label to the current output, without waiting or beeping; the
// mark of a label that went out goes into the marks file. False, after the
// error box that says why, when the printer's job failed or the sheet in
// the printer is full and its queue still takes no job.
bool deliverLabel(LabelPrinter& lp, int qso);
// The error box of a job the printer did not take: its printer and why.
void showJobFailure(LabelPrinter& lp, const platform::RuntimeError& e);

// Up to three tests of the printer (null: none), each followed by a beep;
// false when it never became ready.
bool waitForPrinter(LabelPrinter& lp, platform::Printer* printer);
// The end of the program when the printer stays not ready.
[[noreturn]] void stopOnPrinterError(LabelPrinter& lp);
// The three printer codes, first in the printer's job.
void sendPrinterInitCodes(LabelPrinter& lp, platform::PrintJob& job);

}  // namespace runoqsl
