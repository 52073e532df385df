/*
 * Takes a QSO's label from the preview and the print question to the sheet, the printer or the
 * label file. printLabelFlow marks the QSO in memory and on the list first, then sends it through
 * printLabel and deliverLabel, and takes the mark back when the delivery fails. The printer codes
 * come ready-made from the settings, so showSelection has to run after a change of size or font
 * and before a label goes out.
 */
#include "labels/label_output.h"

#include "labels/label_layouts.h"
#include "labels/label_marks.h"
#include "labels/qso_list.h"
#include "labels/sheet_output.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

constexpr int kPrinterTries = 3;

platform::Printer* portPrinter(LabelPrinter& lp) {
  return lp.printers.port(lp.settings.printerPortNumber);
}

}  // namespace

bool waitForPrinter(LabelPrinter& lp, platform::Printer* printer) {
  for (int attempt = 0; attempt < kPrinterTries; ++attempt) {
    // A failed test has already shown its error box when the beep sounds, so up to three boxes may
    // come up, one for each try.
    bool ready = checkPrinterReady(lp, printer);
    beep(lp, 200, 100);
    if (ready) return true;
  }
  return false;
}

void stopOnPrinterError(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setWindow(1, 1, 80, 25);
  s.normVideo();
  s.clrScr();
  s.writeLn("Program terminated - printer error !");
  // Unwinds to runLabelPrinter, which returns the 0 as the exit code.
  throw ProgramEnd{0};
}

void previewLabel(LabelPrinter& lp, bool keepOpen) {
  PreviewLayout layout = previewLayout(lp.settings, lp.qso(lp.currentQso), lp.user);
  lp.ui.openWindow(layout.x1, layout.y1, layout.x2, layout.y2, layout.title, 14, 13);
  lp.screen.clrScr();
  for (size_t i = 0; i < layout.rows.size(); ++i) {
    // Skipped rows still count in i, so the lines after an empty row keep their place on the
    // label.
    if (layout.rows[i].empty()) continue;
    lp.screen.gotoXY(1, static_cast<int>(i) + 1);
    lp.screen.write(layout.rows[i]);
  }
  if (keepOpen) return;
  lp.keyboard.readKey();
  // A function key sends 0 and then a scan code; the second byte is thrown away here.
  lp.ui.flushKeyboard();
  lp.ui.closeWindow();
}

void sendPrinterInitCodes(LabelPrinter& lp, platform::PrintJob& job) {
  job.write(lp.settings.printerInitCodes);
}

void showJobFailure(LabelPrinter& lp, const platform::RuntimeError& e) {
  showPrinterProblem(lp, "JOB TO " + e.place() + " FAILED: " + e.reason());
}

bool deliverLabel(LabelPrinter& lp, int qso) {
  // Returns before saveMarks below: the marks of labels on a sheet are not written here.
  if (lp.settings.outputDevice == kSheet) return putOnSheet(lp, {qso});
  std::string label = writeLabel(lp.settings, lp.qso(qso), lp.user);
  if (lp.settings.outputDevice == kPrinter) {
    platform::Printer* printer = portPrinter(lp);
    if (!printer) return false;  // checkPrinterReady never passes an unbound port
    try {
      // Codes, label and finish share one try, so an error at any of these steps counts as a label
      // that did not go out and leaves it unmarked.
      std::unique_ptr<platform::PrintJob> job = printer->startJob("QSL " + lp.qso(qso).call.str());
      sendPrinterInitCodes(lp, *job);
      job->write(label);
      job->finish();
    } catch (const platform::RuntimeError& e) {
      showJobFailure(lp, e);
      return false;
    }
  } else {
    try {
      // The codes stand on a line of their own ahead of each label, so labels of different sizes
      // can follow one another in the file.
      platform::files::appendSynced(lp.files, lp.qslFileName,
                                    lp.settings.printerInitCodes + "\r\n" + label);
    } catch (const platform::RuntimeError& e) {
      // The append was cut back: the file ends with its last whole label.
      showPrinterProblem(lp, e.place() + ": " + text::upperCase(e.reason()) + "; LABEL NOT MARKED");
      return false;
    }
  }
  saveMarks(lp, {qso});
  return true;
}

bool printLabel(LabelPrinter& lp) {
  if (!deliverLabel(lp, lp.currentQso)) return false;
  // For the printer, waitForPrinter has already beeped in printLabelFlow.
  if (lp.settings.outputDevice != kPrinter) beep(lp, 400, 200);
  return true;
}

void printLabelFlow(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setTextColor(0);
  s.setTextBackground(7);
  previewLabel(lp, true);
  s.setTextColor(15);
  s.setTextBackground(2);
  lp.ui.openWindow(23, 22, 57, 24, " PRINT ? ", 12, 14);
  s.clrScr();
  s.setTextColor(15);
  s.gotoXY(5, 1);
  s.write("Print this label ? (Y/N)");
  s.gotoXY(25, 1);
  uint8_t key = lp.keyboard.readKey();
  // The first call closes the question, the second the preview that keepOpen left on the screen.
  lp.ui.closeWindow();
  lp.ui.closeWindow();
  s.setTextBackground(0);
  if (key == 0) {
    // Takes the scan code that follows a 0, which the list would otherwise read as a key of its
    // own.
    lp.keyboard.readKey();
    return;
  }
  if (key == 27) {
    lp.ui.flushKeyboard();
    return;
  }
  if (key != 'Y' && key != 'y' && key != 13) return;

  s.setTextColor(15);
  s.setTextBackground(2);
  kalmo::QsoRecord& qso = lp.qso(lp.currentQso);
  // The mark is kept in newMultiplier, so its earlier text is saved here. For a label printed
  // before, that text already holds the mark, and a failed reprint leaves the QSO marked.
  kalmo::ShortString<3> unmarked = qso.newMultiplier;
  setPrintedMark(qso);
  writeMarkColumn(lp, lp.listRow, true);
  if (lp.settings.outputDevice == kPrinter && !waitForPrinter(lp, portPrinter(lp)))
    stopOnPrinterError(lp);
  if (!printLabel(lp)) {
    qso.newMultiplier = unmarked;
    writeMarkColumn(lp, lp.listRow, hasPrintedMark(qso));
  }
}

}  // namespace runoqsl
