// The sheet output: labels collected on the sheet in the printer, each full
// sheet (or the one in hand at F1, F7 and the quit) printed as one PDF job
// to the configured CUPS queue and/or into the file of this run, and the
// preview of the next sheet as LOGNAME.PNG. Each choice of a log prints into
// a file of its own, LOGNAME-001.PDF, -002, ..., the first number no file
// has, so a file that holds printed (and marked) labels is never replaced.
#pragma once

#include <string>

#include "labels/label_printer.h"

namespace runoqsl {

// Starts a new sheet with this many places left empty at its top.
void startSheet(LabelPrinter& lp, int skip);
// The labels these QSOs (in log order) take: each QSO alone, or up to
// perLabel QSOs with one station together, at the place of the first.
std::vector<std::vector<int>> labelGroups(const std::vector<kalmo::QsoRecord>& log,
                                          const std::vector<int>& qsos, int perLabel);
// How many QSOs a label of the sheet takes at most.
int qsosPerSheetLabel(const LabelPrinter& lp);
// Puts the label of the QSOs (one, or a group of one station for a card) on
// the next place; a sheet that is full is printed. False when the sheet in
// hand is full and its queue still does not take it.
bool putOnSheet(LabelPrinter& lp, const std::vector<int>& qsos);
// Prints the sheet in hand, if it holds any label, and starts the next one
// at its first place; then, outside a batch, commits. A queue that stays not
// ready or refuses the job (each said in an error box) leaves the sheet in
// hand for the next try.
void printSheet(LabelPrinter& lp);
// Writes the run's PDF file when it lacks sheets, then the marks of the
// printed sheets' labels. A file that cannot be written is an error box; the
// sheets and their marks wait for the next try.
void commitSheets(LabelPrinter& lp);
// Another log, or the same one chosen again: the sheet in hand and the
// sheets not yet written are dropped (their labels unmarked), and the next
// sheet starts a new file.
void forgetFiledSheets(LabelPrinter& lp);

// A log's QSOs and the frequencies they were worked on (0: not known), by
// QSO, index 0 for QSO 1.
struct LoggedQsos {
  const std::vector<kalmo::QsoRecord>& records;
  const std::vector<uint64_t>& frequencies;
};

// The next sheet as a batch of all labels would fill it: the labels in
// hand, then the QSOs not yet marked, in log order, until it is full.
SheetPage nextSheet(const SheetState& sheet, const SheetSetup& setup, const LoggedQsos& log,
                    const LabelSettings& settings, const OperatorData& user);
// A sheet as a PNG image, with the outlines of its label places.
std::string sheetImage(platform::LabelSheetDrawing& drawing, const SheetLayout& layout,
                       const SheetPage& page);
// Writes the next sheet as LOGNAME.PNG; returns the file's name.
std::string writeSheetPreview(LabelPrinter& lp);

// runoqsl --sheet-preview LOGNAME: the first sheet a batch of all labels of
// LOGNAME.LOG would print (in size A, with the first operator file listed
// and the marks of LOGNAME.QSM when they are kept; cards unless the lines
// layout is set), as LOGNAME.PNG. Returns
// a line saying what was drawn; throws std::invalid_argument for a name
// that is no log here.
std::string previewSheetOfLog(platform::Files& files, const LabelOptions& options,
                              platform::LabelSheetDrawing& drawing, std::string_view logName);

// The run's PDF file: the one written, or before that the first free name
// (empty when all 999 are taken).
std::string sheetFileName(const LabelPrinter& lp);

// runoqsl --sheet-calibration: the calibration page of the configured sheet
// (or the default one) to the sheet's queue and/or into CALIBRATION.PDF, as
// printer.sheet says. Returns a line saying where it went; throws
// std::invalid_argument, naming the queue and why, when the queue takes no
// job.
std::string printCalibrationPage(platform::Files& files, const LabelOptions& options,
                                 platform::LabelSheetDrawing& drawing);
std::string previewFileName(const LabelPrinter& lp);  // LOGNAME.PNG

}  // namespace runoqsl
