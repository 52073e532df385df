// The marks of printed labels kept beside the log in LOGNAME.QSM, so that
// the next run shows what was printed and the batch leaves it out. One line
// per marked QSO: its place in the log (1 for the first record) and its
// call as stored, such as "37 OH2BH", each ended by CR LF. The file is
// written whole through a temporary, so a killed run leaves the old or the
// new file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/label_printer.h"
#include "record/qso_record.h"

namespace runoqsl {

struct MarksFile {
  std::vector<bool> marked;               // by QSO, index 0 for QSO 1
  std::vector<std::string> foreignLines;  // lines that fit no QSO of the log
};

// The marks a file's text gives the log: a line whose place is not in the
// log, whose call is not the QSO's, or that is no mark line is foreign.
MarksFile parseMarksFile(std::string_view text, const std::vector<kalmo::QsoRecord>& log);
std::string marksFileText(const MarksFile& marks, const std::vector<kalmo::QsoRecord>& log);

// Puts the printed mark on every QSO the file marks.
void applyMarks(std::vector<kalmo::QsoRecord>& log, const MarksFile& marks);

std::string marksFileName(const LabelPrinter& lp);

// After the log is read: the marks of its marks file (when the marks are
// kept) show on its QSOs; a file with foreign lines says so.
void loadMarks(LabelPrinter& lp);
// The marks another runoqsl on this log wrote since the file was read
// show here too, so that neither run prints those labels again.
void takeMarksOfOtherRuns(LabelPrinter& lp);
// The labels of these QSOs went out: their marks go into the file (with
// those of other runs). A file that cannot be written is a box naming it and
// why; the marks stay in memory for the next write, and marksUnsaved says so.
void saveMarks(LabelPrinter& lp, const std::vector<int>& qsos);
// Whether the marks file marks any QSO (or holds any line at all).
bool marksFileHoldsMarks(const LabelPrinter& lp);
// Empties the marks file; one that cannot be written is a box, as above.
void clearMarksFile(LabelPrinter& lp);

}  // namespace runoqsl
