/*
 * Turns the marks file's text into one flag per QSO and back, and merges what is on disk with what
 * this run has printed. Loading sets the marks on the log in memory and in savedMarks; saving
 * reads the file again, adds the new QSOs and then replaces the file whole. Lines that fit no QSO
 * are carried along unchanged and written after the marks. savedMarks runs parallel to labelLog,
 * so the log has to be in memory before its marks are loaded.
 */
#include "labels/label_marks.h"

#include <charconv>

#include "labels/qso_list.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

// "PLACE CALL": the place without leading zeros or sign.
bool parseMarkLine(std::string_view line, int& place, std::string_view& call) {
  // A leading zero is refused here, and from_chars takes no plus sign. A negative place does
  // parse, and falls to the caller's test for place >= 1.
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos || blank == 0 || line[0] == '0') return false;
  auto [end, ec] = std::from_chars(line.data(), line.data() + blank, place);
  // The number must reach right up to the blank: "3x OH2BH" stops at the x and is refused, as is a
  // place too large for an int.
  if (ec != std::errc() || end != line.data() + blank) return false;
  call = line.substr(blank + 1);
  return true;
}

// The notice of the marks file's lines that fit no QSO: the count, then
// the lines themselves as far as a few rows take them.
std::vector<std::string> foreignMarksNotice(const LabelPrinter& lp,
                                            const std::vector<std::string>& foreign) {
  constexpr size_t kRows = 6;
  std::vector<std::string> notice = {std::to_string(foreign.size()) + " lines of " +
                                     marksFileName(lp) + " fit no QSO here; kept:"};
  size_t shown = 0;
  std::string row;
  for (const std::string& line : foreign) {
    std::string item = line.substr(0, kNoticeWidth - 2);
    if (!row.empty() && row.size() + 2 + item.size() > kNoticeWidth) {
      notice.push_back(row);
      row.clear();
      // The headline counts as a row, so this stops after five rows of lines. The line in hand is
      // not yet counted in shown and so falls under "and N more".
      if (notice.size() == kRows) break;
    }
    row += (row.empty() ? "" : ", ") + item;
    ++shown;
  }
  if (!row.empty()) notice.push_back(row);
  if (shown < foreign.size())
    notice.push_back("and " + std::to_string(foreign.size() - shown) + " more");
  notice.push_back("any key...");
  return notice;
}

// The marks file written whole; one that cannot be written is a box that
// says what was not done.
void writeMarksFile(LabelPrinter& lp, const std::string& text, std::string_view notDone) {
  try {
    platform::files::replaceWhole(lp.files, marksFileName(lp), text);
    lp.marksUnsaved = false;
  } catch (const platform::RuntimeError& e) {
    lp.marksUnsaved = true;
    showPrinterProblem(
        lp, e.place() + ": " + text::upperCase(e.reason()) + "; " + std::string(notDone));
  }
}

}  // namespace

MarksFile parseMarksFile(std::string_view text, const std::vector<kalmo::QsoRecord>& log) {
  MarksFile marks;
  marks.marked.assign(log.size(), false);
  for (const std::string& line : platform::files::splitLines(text)) {
    int place = 0;
    std::string_view call;
    // The call guards against a place that now belongs to another QSO. A line that repeats a mark
    // sets the same flag again, so the next write holds it once; empty lines are dropped.
    if (parseMarkLine(line, place, call) && place >= 1 && place <= static_cast<int>(log.size()) &&
        log[place - 1].call.str() == call)
      marks.marked[place - 1] = true;
    else if (!line.empty())
      marks.foreignLines.push_back(line);
  }
  return marks;
}

std::string marksFileText(const MarksFile& marks, const std::vector<kalmo::QsoRecord>& log) {
  std::vector<std::string> lines;
  // Marks come out in log order whatever their order in the file was: flag 36 with the call OH2BH
  // becomes "37 OH2BH".
  for (size_t i = 0; i < marks.marked.size() && i < log.size(); ++i)
    if (marks.marked[i]) lines.push_back(std::to_string(i + 1) + " " + log[i].call.str());
  lines.insert(lines.end(), marks.foreignLines.begin(), marks.foreignLines.end());
  return platform::files::joinCrlf(lines);
}

void applyMarks(std::vector<kalmo::QsoRecord>& log, const MarksFile& marks) {
  for (size_t i = 0; i < log.size() && i < marks.marked.size(); ++i)
    if (marks.marked[i]) setPrintedMark(log[i]);
}

std::string marksFileName(const LabelPrinter& lp) {
  return lp.logBaseName + ".QSM";
}

void loadMarks(LabelPrinter& lp) {
  // Reset before the early return, so that savedMarks fits the new log and holds nothing of the
  // previous one even when there is no marks file.
  lp.savedMarks.assign(lp.labelLog.size(), false);
  lp.foreignMarkLines.clear();
  if (!lp.options.keepMarks || !platform::files::exists(lp.files, marksFileName(lp))) return;
  MarksFile marks =
      parseMarksFile(platform::files::readAll(lp.files, marksFileName(lp)), lp.labelLog);
  applyMarks(lp.labelLog, marks);
  lp.savedMarks = marks.marked;
  lp.foreignMarkLines = marks.foreignLines;
  if (!marks.foreignLines.empty()) showNotice(lp, foreignMarksNotice(lp, marks.foreignLines));
}

void takeMarksOfOtherRuns(LabelPrinter& lp) {
  if (!lp.options.keepMarks) return;
  // Unlike the assign in loadMarks, this keeps the flags already set, so marks that an earlier
  // write failed to store go out with the next one.
  lp.savedMarks.resize(lp.labelLog.size(), false);
  if (!platform::files::exists(lp.files, marksFileName(lp))) return;
  MarksFile onDisk =
      parseMarksFile(platform::files::readAll(lp.files, marksFileName(lp)), lp.labelLog);
  applyMarks(lp.labelLog, onDisk);
  for (size_t i = 0; i < onDisk.marked.size(); ++i)
    if (onDisk.marked[i]) lp.savedMarks[i] = true;
  // Replaced, not appended: the lines were just read from the same file, and adding them to the
  // old ones would double them at each save.
  lp.foreignMarkLines = onDisk.foreignLines;
}

void saveMarks(LabelPrinter& lp, const std::vector<int>& qsos) {
  if (!lp.options.keepMarks || qsos.empty()) return;
  takeMarksOfOtherRuns(lp);
  for (int q : qsos) lp.savedMarks[q - 1] = true;
  MarksFile marks{lp.savedMarks, lp.foreignMarkLines};
  writeMarksFile(lp, marksFileText(marks, lp.labelLog), "MARKS NOT SAVED");
}

bool marksFileHoldsMarks(const LabelPrinter& lp) {
  if (!lp.options.keepMarks || !platform::files::exists(lp.files, marksFileName(lp))) return false;
  // A file that clearMarksFile has emptied still exists but counts as holding no marks.
  return !platform::files::readAll(lp.files, marksFileName(lp)).empty();
}

void clearMarksFile(LabelPrinter& lp) {
  // Emptied in memory too, or the next saveMarks would write the old marks back. The printed marks
  // on labelLog's records stay as they are.
  lp.savedMarks.assign(lp.labelLog.size(), false);
  lp.foreignMarkLines.clear();
  writeMarksFile(lp, "", "MARKS NOT CLEARED");
}

}  // namespace runoqsl
