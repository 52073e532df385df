#include "labels/label_log.h"

#include <algorithm>
#include <cerrno>

#include "labels/label_file.h"
#include "labels/label_marks.h"
#include "labels/qso_list.h"
#include "labels/sheet_output.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "record/frequency_entry.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

constexpr int kSearchLength = 16;
// The search prompt is given a length of 16, but just the first 12 characters are compared.
constexpr size_t kSearchedLength = 12;

// The file runoqsl locks for the log it shows, against a second runoqsl
// writing the same label and marks files. It is a file of its own: the marks
// file is replaced whole, the label file is there only with that output (and
// may be taken away), and the log is the logger's, which locks it itself.
std::string logLockFileName(std::string_view logBaseName) {
  return std::string(logBaseName) + ".QLK";
}

// Takes the lock of the log base name against another runoqsl, or says who
// holds it.
bool lockLog(LabelPrinter& lp, const std::string& name) {
  platform::LockOutcome locked;
  try {
    locked = lp.files.lock(platform::files::resolve(lp.files, logLockFileName(name)));
  } catch (const platform::RuntimeError& e) {
    // On a read-only file system no runoqsl can write a label or marks file,
    // so there is nothing to guard: the log is shown without the lock.
    if (e.systemError() != EROFS) throw;
    return true;
  }
  if (!locked.lock) {
    showNotice(lp, text::upperCase(name) + " IS OPEN IN ANOTHER RUNOQSL" +
                       (locked.holderPid > 0 ? " (PID " + std::to_string(locked.holderPid) + ")"
                                             : std::string()) +
                       "  any key...");
    return false;
  }
  lp.logLock = std::move(locked.lock);
  return true;
}

}  // namespace

void chooseLogFile(LabelPrinter& lp) {
  FileNameList& list = lp.logFiles;
  if (list.names.empty()) fatalStop(lp, "No log file exists.");
  platform::Screen& s = lp.screen;
  int n = static_cast<int>(list.names.size());
  std::string letters;
  s.setTextBackground(0);
  lp.ui.openWindow(54, 2, 78, n + 3, " LOG FILE ", 14, 12);
  s.clrScr();
  s.setTextColor(7);
  for (int i = 0; i < n; ++i) {
    letters.push_back(static_cast<char>('A' + i));
    s.gotoXY(6, i + 1);
    s.write(letters.substr(i, 1) + ".  " + list.names[i]);
  }
  lp.logLock.reset();
  int choice = 0;
  do {
    choice = lp.ui.chooseFromMenu(5, 1, 21, n, std::min(list.lastChoice, n - 1), 0x40, letters);
    if (choice == 255) {
      lp.ui.closeWindow();
      fatalStop(lp, "No log file selected.");
    }
    list.lastChoice = choice;
  } while (!lockLog(lp, list.names[choice]));
  const std::string& name = list.names[choice];
  forgetFiledSheets(lp);
  lp.logBaseName = name;
  lp.qslFileName = name + ".QSL";
  if (lp.settings.outputDevice == kFile) openLabelFile(lp);
  lp.logFileName = text::upperCase(name) + ".LOG";
  loadLabelLog(lp, lp.logFileName);
  lp.ui.closeWindow();
  loadMarks(lp);
}

std::vector<kalmo::QsoRecord> labelRecordsOf(std::string_view bytes) {
  size_t records = bytes.size() / kalmo::QsoRecord::kSize;
  size_t kept = std::min(records, static_cast<size_t>(kMaxLabelLog));
  std::vector<kalmo::QsoRecord> log;
  log.reserve(kept);
  for (size_t i = 0; i < kept; ++i)
    log.push_back(kalmo::QsoRecord::fromBytes(
        bytes.substr(i * kalmo::QsoRecord::kSize, kalmo::QsoRecord::kSize)));
  if (kept == records && !log.empty() && !kalmo::carriesQso(log.back())) log.pop_back();
  return log;
}

std::vector<uint64_t> labelFrequenciesOf(std::string_view frqBytes,
                                         const std::vector<kalmo::QsoRecord>& log) {
  std::vector<uint64_t> frequencies;
  frequencies.reserve(log.size());
  for (size_t i = 0; i < log.size(); ++i)
    frequencies.push_back(kalmo::frequencyOf(frqBytes, static_cast<int>(i) + 1, log[i]));
  return frequencies;
}

std::vector<uint64_t> readLabelFrequencies(platform::Files& files, std::string_view logName,
                                           const std::vector<kalmo::QsoRecord>& log) {
  std::string frq = std::string(logName.substr(0, logName.size() - 4)) + ".FRQ";
  if (!platform::files::exists(files, frq)) return std::vector<uint64_t>(log.size(), 0);
  return labelFrequenciesOf(platform::files::readAll(files, frq), log);
}

void loadLabelLog(LabelPrinter& lp, std::string_view name) {
  if (!platform::files::exists(lp.files, name)) fatalStop(lp, "File not found");
  std::string bytes = platform::files::readAll(lp.files, name);
  size_t records = bytes.size() / kalmo::QsoRecord::kSize;  // trailing bytes are no record
  lp.labelLog = labelRecordsOf(bytes);
  lp.labelFrequencies = readLabelFrequencies(lp.files, name, lp.labelLog);
  lp.currentQso = lp.labelLogCount();
  if (records > static_cast<size_t>(kMaxLabelLog))
    showNotice(lp, "Only the first " + std::to_string(kMaxLabelLog) + " of " +
                       std::to_string(records) + " QSOs are read.  any key...");
}

void releaseLabelLog(LabelPrinter& lp) {
  lp.labelLog.clear();
  lp.labelFrequencies.clear();
  lp.currentQso = 0;
}

bool matchesSearch(LabelPrinter& lp, int i) {
  std::string t = lp.searchText.substr(0, kSearchedLength);
  const kalmo::QsoRecord& q = lp.qso(i);
  std::string call = q.call.str();
  // The number must match whole once its blanks are removed, but a call matches on any part: "12"
  // finds number 12, not 112, and any call containing "12". An empty text is barred from the call
  // test because find would succeed on every call.
  bool match = text::removeChar(q.qsoNumber.str(), ' ') == t ||
               (!t.empty() && call.find(t) != std::string::npos);
  if (match) {
    lp.screen.setTextColor(13);
    lp.screen.gotoXY(kCallColumn + static_cast<int>(call.size()), lp.listRow);
    lp.screen.write("\x11");
    lp.screen.setTextColor(15);
  }
  return match;
}

void searchBackwards(LabelPrinter& lp, bool ask) {
  platform::Screen& s = lp.screen;
  if (ask) {
    lp.ui.openWindow(33, 15, 53, 17, " SEARCH ", 10, 11);
    s.clrScr();
    s.setTextColor(15);
    s.gotoXY(3, 1);
    lp.searchText = text::upperCase(readTypedLine(lp, kSearchLength));
    lp.ui.closeWindow();
  }
  if (lp.currentQso > 1) {
    // Moving before testing lets a repeated search leave the current match and go on to an earlier
    // one. Reaching QSO 1 ends the loop without a test.
    do moveUp(lp);
    while (lp.currentQso != 1 && !matchesSearch(lp, lp.currentQso));
  }
  s.gotoXY(kCallColumn, lp.listRow);
  // Drops keys pressed while the search was running, so they do not act on the list afterwards.
  lp.ui.flushKeyboard();
}

}  // namespace runoqsl
