/*
 * Turns a choice in the batch window into positions in the log, groups these into labels, asks,
 * and sends the labels to the current output one by one. Positions count from 1 and are not the
 * QSO numbers, which are text in the entries. Marks are set before a label is delivered and put
 * back when the delivery is refused, so a refused label leaves its QSOs as they were. A
 * part-filled sheet is printed at the end unless a refusal stopped the batch.
 */
#include "labels/label_batch.h"

#include <charconv>

#include "labels/label_marks.h"
#include "labels/label_output.h"
#include "labels/qso_list.h"
#include "labels/sheet_output.h"

namespace runoqsl {

namespace {

constexpr uint8_t kHotkeyLetterAttr = 0x0B, kHotkeyRestAttr = 0x0F;
constexpr int kNumberLength = 4;

// A QSO number as typed or stored (blanks around it allowed); -1 for none.
int numberIn(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  size_t e = text.find_last_not_of(' ');
  if (b == std::string_view::npos) return -1;
  int n = -1;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e + 1, n);
  // The whole trimmed text has to be a number: " 12 " gives 12, while "12A", "-3" or a value too
  // big for int gives -1.
  return ec == std::errc() && end == text.data() + e + 1 && n >= 0 ? n : -1;
}

// Esc pressed since the last label? Other keys are thrown away.
bool escPressed(LabelPrinter& lp) {
  bool esc = false;
  // Reads all waiting keys even after Esc, so none of them is left to answer a later question.
  while (lp.keyboard.keyPending()) {
    uint8_t key = lp.keyboard.readKey();
    if (key == 27) esc = true;
  }
  return esc;
}

void readyPrinterOrStop(LabelPrinter& lp) {
  platform::Printer* printer = lp.printers.port(lp.settings.printerPortNumber);
  // A port that is not there (null) takes the same path as one that is not ready.
  if (printer && printer->status() == platform::printer_status::kReady) return;
  if (!waitForPrinter(lp, printer)) stopOnPrinterError(lp);
}

// "From QSO number : " and "To QSO number : " on rows 1 and 2.
std::vector<int> askRange(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.clrScr();
  s.gotoXY(3, 1);
  s.write("From QSO number : ");
  int from = numberIn(readTypedLine(lp, kNumberLength));
  s.gotoXY(3, 2);
  s.write("  To QSO number : ");
  int to = numberIn(readTypedLine(lp, kNumberLength));
  if (from < 0 || to < 0) return {};
  return qsosNumbered(lp, from, to);
}

bool confirmed(LabelPrinter& lp, size_t count) {
  platform::Screen& s = lp.screen;
  s.clrScr();
  s.gotoXY(3, 2);
  s.write("Print " + std::to_string(count) + (count == 1 ? " label" : " labels") + " ? (Y/N)");
  uint8_t key = lp.keyboard.readKey();
  // A 0 announces an extended key whose second byte follows; left unread, it would be taken as the
  // next key.
  if (key == 0) lp.keyboard.readKey();
  return key == 'Y' || key == 'y' || key == 13;
}

}  // namespace

std::vector<int> qsosAwaitingLabels(LabelPrinter& lp) {
  std::vector<int> qsos;
  for (int q = 1; q <= lp.labelLogCount(); ++q)
    if (awaitsLabel(lp.qso(q))) qsos.push_back(q);
  return qsos;
}

std::vector<int> qsosNumbered(LabelPrinter& lp, int from, int to) {
  std::vector<int> qsos;
  for (int q = 1; q <= lp.labelLogCount(); ++q) {
    int n = numberIn(lp.qso(q).qsoNumber.str());
    // An entry without a readable number gives -1 and is left out, as askRange lets no negative
    // bound through. A range such as 9 to 5 matches nothing.
    if (n >= from && n <= to && !lp.qso(q).isWiped()) qsos.push_back(q);
  }
  return qsos;
}

std::vector<std::vector<int>> batchLabels(LabelPrinter& lp, const std::vector<int>& qsos) {
  bool sheet = lp.settings.outputDevice == kSheet;
  return labelGroups(lp.labelLog, qsos, sheet ? qsosPerSheetLabel(lp) : 1);
}

int printBatch(LabelPrinter& lp, const std::vector<std::vector<int>>& labels, int column, int row) {
  platform::Screen& s = lp.screen;
  bool sheet = lp.settings.outputDevice == kSheet;
  if (sheet) lp.sheet.holdFile = lp.options.sheet->toFile;
  int printed = 0;
  bool refused = false;  // a sheet its queue did not take, or a job the printer refused
  for (const std::vector<int>& label : labels) {
    if (escPressed(lp)) break;
    s.gotoXY(column, row);
    s.write("Printing " + std::to_string(printed + 1) + " of " + std::to_string(labels.size()) +
            "   ");
    // Kept in the order of the label, so that the undo below can match them by index.
    std::vector<kalmo::ShortString<3>> unmarked;
    for (int q : label) {
      unmarked.push_back(lp.qso(q).newMultiplier);
      setPrintedMark(lp.qso(q));
    }
    if (lp.settings.outputDevice == kPrinter) readyPrinterOrStop(lp);
    if (!(sheet ? putOnSheet(lp, label) : deliverLabel(lp, label.front()))) {
      for (size_t i = 0; i < label.size(); ++i) lp.qso(label[i]).newMultiplier = unmarked[i];
      refused = true;
      break;
    }
    ++printed;
    // The marks file takes no mark, and said why: no more labels it cannot
    // keep track of.
    if (lp.marksUnsaved) break;
    // A full sheet still in hand: its queue takes no job, and said why.
    refused = sheet && lp.sheet.nextPlace >= lp.options.sheet->layout.places();
    if (refused) break;
  }
  if (sheet) {
    // Esc and unsaved marks leave refused false, so the sheet in hand still goes out; a refusal
    // skips this.
    if (!refused) printSheet(lp);
    lp.sheet.holdFile = false;
    commitSheets(lp);
  }
  return printed;
}

void runBatch(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  // True when a sheet is set up, even if the current output is another; it adds line C and its
  // hotkey. printBatch goes by the output instead.
  bool sheet = lp.options.sheet.has_value();
  int lines = sheet ? 3 : 2;
  s.setTextBackground(0);
  lp.ui.openWindow(18, 13, 62, 17, " BATCH ", 12, 14);
  s.clrScr();
  const std::string choices[] = {"A.  ALL LABELS NOT YET PRINTED", "B.  QSO NUMBERS FROM .. TO ..",
                                 "C.  PREVIEW OF THE SHEET: " + previewFileName(lp)};
  for (int i = 0; i < lines; ++i)
    lp.ui.writeHotkeyItem(3, i + 1, choices[i], kHotkeyRestAttr, kHotkeyLetterAttr);
  int choice =
      lp.ui.chooseFromMenu(2, 1, 42, lines, 0, 0x40, std::string_view("ABC").substr(0, lines));
  s.setTextColor(15);
  std::vector<int> qsos;
  if (choice == 0) {
    // Has to come before the marks are looked at; a range takes marked QSOs too and does not need
    // it.
    takeMarksOfOtherRuns(lp);
    qsos = qsosAwaitingLabels(lp);
  }
  if (choice == 1) qsos = askRange(lp);
  if (choice == 2) {
    std::string name = writeSheetPreview(lp);
    lp.ui.closeWindow();
    showNotice(lp, "The next sheet is drawn in " + name + ".  any key...");
    return;
  }
  if (choice == 255) {
    lp.ui.closeWindow();
    return;
  }
  if (qsos.empty()) {
    lp.ui.closeWindow();
    lp.ui.showErrorBox(" No label to print - ");
    return;
  }
  // Grouped before the question so that it counts labels, not QSOs: three QSOs of one station that
  // fit one card ask for 1 label.
  std::vector<std::vector<int>> labels = batchLabels(lp, qsos);
  bool go = confirmed(lp, labels.size());
  int printed = 0;
  if (go) {
    s.clrScr();
    printed = printBatch(lp, labels, 3, 2);
  }
  lp.ui.closeWindow();
  if (printed > 0 && lp.settings.outputDevice != kPrinter) beep(lp, 400, 200);
  redrawQsoList(lp);
}

}  // namespace runoqsl
