/*
 * Runs the program from start-up to exit: it draws the main screen, reads the keys of the list and
 * offers the menus for size, device and port. startUp fills the LabelPrinter that is handed from
 * function to function, and runLabelPrinter then repeats runKeyLoopPass, where handleListKeys
 * turns a key into an action and the pass carries it out. The loop ends only by an exception:
 * confirmQuit and fatalStop throw ProgramEnd, which becomes the exit code. After a change of size
 * or font showSelection must run, because it also renews the printer codes.
 */
#include "labels/label_printer.h"

#include <algorithm>

#include "labels/label_batch.h"
#include "labels/label_file.h"
#include "labels/label_layouts.h"
#include "labels/label_log.h"
#include "labels/label_marks.h"
#include "labels/label_output.h"
#include "labels/operator_file.h"
#include "labels/qso_list.h"
#include "labels/sheet_output.h"
#include "platform/files.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

constexpr std::string_view kVersion = "1.0";
constexpr platform::CursorShape kBlockCursor{0, 31};
constexpr platform::CursorShape kThinCursor{30, 31};
constexpr uint8_t kHotkeyLetterAttr = 0x0B, kHotkeyRestAttr = 0x0F;

// The program box: title, the letters QSL in block graphics, the word LABELS.
constexpr std::string_view kProgramBox[] = {
    "  TARVOver 1.0",
    " \xDC\xDC\xDC    \xDC\xDC\xDC   \xDC   ",
    "\xDB   \xDB  \xDB   \xDF  \xDB   ",
    "\xDB   \xDB  \xDF\xDC\xDC\xDC   \xDB   ",
    "\xDB   \xDB  \xDC   \xDB  \xDB   ",
    " \xDF\xDF\xDF \xDF  \xDF\xDF\xDF   \xDF\xDF",
    "   L A B E L S ",
};

constexpr std::string_view kSizeMenu[] = {
    "A.    1 \"   x 3.5 \"", "B.    1.5 \" x 3.5 \"", "C.    1 \"   x 4 \"",
    "D.    1.5 \" x 4 \"",   "E.    2 \"   x 4 \"",   "F.       ???",
};

// Indexed by labelSize. Size F has no entry, since showSelection writes its rows and font instead.
constexpr std::string_view kSizeSelected[] = {
    "LABEL : 1 \" x 3.5 \"", "LABEL : 1.5\" x 3.5\"", "LABEL : 1 \" x 4 \"",
    "LABEL : 1.5 \" x 4 \"", "LABEL : 2 \" x 4 \"",
};

constexpr std::string_view kHelpLines[] = {"F1 - LOGs",   "F2 - SIZE",   "F3 - DEVICE",
                                           "F4 - SEARCH", "F5 - RPT F4", "F6 - PREVIEW"};

void fullScreen(platform::Screen& s) {
  s.setWindow(1, 1, 80, 25);
}

// A double box on the full screen with its title in the box's colour.
void drawTitledBox(platform::Screen& s, ui::Ui& ui, platform::Rect box, int colour,
                   std::string_view title, int titleColumn) {
  // Box and title are given in screen coordinates, so a smaller window has to be lifted first. The
  // full screen stays set afterwards, and callers that write inside the box set their own window.
  fullScreen(s);
  ui.drawDoubleBox(box.x1, box.y1, box.x2, box.y2, colour);
  if (!title.empty()) s.writeAt(titleColumn, box.y1, title, static_cast<uint8_t>(colour));
}

// The index chosen in this menu is stored as outputDevice unchanged, so the order must match the
// device values. SHEET stands last so that a count of 2 leaves it out.
constexpr std::string_view kDeviceMenu[] = {"A.  PRINTER", "B.  FILE   ", "C.  SHEET  "};

// PRINTER and FILE, and SHEET when a sheet is configured.
int deviceCount(const LabelPrinter& lp) {
  return lp.options.sheet ? 3 : 2;
}

// How many places to leave empty at the top of the sheet now in the printer;
// Enter alone takes labels.sheet.skip.
int askSheetSkip(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  int places = lp.options.sheet->layout.places();
  int configured = lp.options.sheet->skip;
  // At least one place stays free for a label: a sheet of 8 places gives "0-7".
  std::string range = "0-" + std::to_string(places - 1);
  // -1 means no valid answer yet; the loop asks again until there is one.
  int skip = -1;
  lp.ui.openWindow(11, 15, 69, 18, " SHEET ", 12, 14);
  s.clrScr();
  while (skip < 0) {
    s.setTextColor(15);
    s.gotoXY(1, 1);
    s.clrEol();
    s.gotoXY(2, 1);
    s.write("Places to leave empty on this sheet (" + range + ") : ");
    // At most two characters come back, and the test below lets only digits through to std::stoi,
    // so it can neither throw nor overflow. On a sheet of 12 places "11" is taken and "12"
    // refused.
    std::string typed = readTypedLine(lp, 2);
    if (typed.empty()) {
      skip = configured;
    } else if (typed.find_first_not_of("0123456789") == std::string::npos &&
               std::stoi(typed) < places) {
      skip = std::stoi(typed);
    } else {
      s.setTextColor(14);
      s.gotoXY(2, 2);
      s.write("\"" + typed + "\" is no number " + range +
              "; Enter alone: " + std::to_string(configured));
      s.clrEol();
    }
  }
  lp.ui.closeWindow();
  return skip;
}

// "Clear the marks ... too ?" before another log is chosen; only Y clears.
void offerToClearMarks(LabelPrinter& lp) {
  // With marks not kept, or a marks file that is missing or empty, there is nothing to ask.
  if (!marksFileHoldsMarks(lp)) return;
  platform::Screen& s = lp.screen;
  lp.ui.openWindow(14, 15, 66, 17, " MARKS ", 12, 14);
  s.clrScr();
  s.gotoXY(2, 1);
  std::string question = "  Clear the marks in " + marksFileName(lp) + " too ?  (Y/N) ";
  s.write(question);
  uint8_t key = lp.keyboard.readKey();
  // Removes the scan code of a function key; such a key counts as no.
  if (key == 0) lp.keyboard.readKey();
  lp.ui.closeWindow();
  if (key == 'Y' || key == 'y') clearMarksFile(lp);
}

void writeHotkeyLines(LabelPrinter& lp, int column, const std::string_view* lines, int count) {
  for (int i = 0; i < count; ++i)
    lp.ui.writeHotkeyItem(column, i + 1, lines[i], kHotkeyRestAttr, kHotkeyLetterAttr);
}

void startUp(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  lp.operatorFiles = {};
  lp.logFiles = {};
  fullScreen(s);
  s.clrScr();
  lp.settings = LabelSettings{};
  listFiles(lp, "USR");
  chooseOperatorFile(lp);
  // Fills the list that chooseLogFile works from below; an empty one ends the program there.
  listFiles(lp, "LOG");
  lp.printerCount = lp.printers.count();
  // Name and number describe the same port and change together: messages show the name, look-ups
  // use the number.
  lp.settings.printerPort = "LPT1";
  lp.settings.printerPortNumber = 0;
  fullScreen(s);
  s.setTextColor(15);
  s.clrScr();
  lp.printers.checkOpen(lp.settings.printerPortNumber);
  // This also shows the operator's details, so the operator has to be chosen before it; the list
  // after it needs the log in memory.
  drawMainScreen(lp);
  chooseLogFile(lp);
  showSelection(lp);
  showQsoList(lp);
}

}  // namespace

void showNotice(LabelPrinter& lp, std::string_view text) {
  showNotice(lp, std::vector<std::string>{std::string(text)});
}

void showNotice(LabelPrinter& lp, const std::vector<std::string>& lines) {
  platform::Screen& s = lp.screen;
  // A notice can come up in the middle of other drawing, so the caller's colours are kept and put
  // back at the end.
  uint8_t attr = s.attr();
  // The height is the lines plus two rows of border: one line takes rows 12 to 14.
  lp.ui.openWindow(8, 12, 72, 13 + static_cast<int>(lines.size()), "", 0x4F, 0x4E);
  s.setAttr(0x4F);
  s.clrScr();
  for (size_t i = 0; i < lines.size(); ++i) {
    s.gotoXY(2, static_cast<int>(i) + 1);
    s.write(lines[i]);
  }
  lp.keyboard.readKey();
  lp.ui.flushKeyboard();
  lp.ui.closeWindow();
  s.setAttr(attr);
}

void beep(LabelPrinter& lp, int hz, uint32_t ms) {
  lp.speaker.toneOn(hz);
  // Blocks for the whole length of the tone; nothing else runs until it is switched off.
  lp.clock.delayMs(ms);
  lp.speaker.toneOff();
}

std::string readTypedLine(LabelPrinter& lp, int maxLen) {
  // The last cell of the line stays free, so that the echo never wraps.
  int room = std::max(0, lp.screen.window().width() - lp.screen.whereX());
  // A negative room would turn into a huge size_t here, hence the floor of 0 above. Typing is
  // limited by the room on the row and only then cut to maxLen: with a maxLen of 2, "123" comes
  // back as "12".
  std::string line = lp.ui.readLine(static_cast<size_t>(room));
  if (static_cast<int>(line.size()) > maxLen) line.resize(maxLen);
  return line;
}

void drawMainScreen(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  ui::Ui& ui = lp.ui;
  s.setTextBackground(0);

  // With the sheet output the device box has a third line, and the program
  // box moves down a row into its spare last line.
  bool sheet = lp.options.sheet.has_value();
  int programTop = sheet ? 17 : 16;
  drawTitledBox(s, ui, {60, programTop, 79, 25}, 10, "", 0);
  s.setWindow(61, programTop + 1, 78, 24);
  s.setTextColor(15);
  for (int i = 0; i < 7; ++i) {
    s.gotoXY(2, i + 1);
    s.write(kProgramBox[i]);
  }

  // The frame of the QSO list. Its inside, rows 2 to 10, is the window runKeyLoopPass sets.
  drawTitledBox(s, ui, {1, 1, 79, 11}, 11, "", 0);

  drawTitledBox(s, ui, {1, 12, 26, 19}, 10, " LABEL SIZE ", 8);
  s.setWindow(2, 13, 25, 18);
  s.clrScr();
  writeHotkeyLines(lp, 3, kSizeMenu, 6);

  drawTitledBox(s, ui, {28, 12, 58, 19}, 12, " H E L P ", 39);
  s.setWindow(29, 13, 57, 18);
  s.setTextColor(10);
  s.setTextBackground(1);
  s.clrScr();
  for (int i = 0; i < 6; ++i) {
    s.gotoXY(2, i + 1);
    s.write(kHelpLines[i]);
  }
  s.gotoXY(17, 1);
  s.write("F7 - USERS");
  if (lp.options.batch()) {
    s.gotoXY(17, 2);
    s.write("F8 - BATCH");
  }
  // Back to black, or the clrScr of the device box below would fill it with the help box's colour.
  s.setTextBackground(0);

  drawTitledBox(s, ui, {60, 12, 79, programTop - 1}, 13, " DEVICE ", 66);
  // With a sheet the inside covers rows 13 to 15 for three devices, without one rows 13 and 14 for
  // two.
  s.setWindow(61, 13, 78, programTop - 2);
  s.clrScr();
  writeHotkeyLines(lp, 5, kDeviceMenu, deviceCount(lp));

  drawTitledBox(s, ui, {1, 20, 26, 25}, 14, " SELECTED ", 9);
  drawTitledBox(s, ui, {28, 20, 58, 25}, 15, " USER`S INFO ON LABEL ", 33);
  showOperatorInfo(lp);
}

namespace {

// The file the sheets of this run go to, on the SELECTED box's bottom edge.
void showSheetFileName(LabelPrinter& lp) {
  constexpr int kBoxLeft = 1, kBoxWidth = 26, kBottom = 25;
  constexpr uint8_t kBoxColour = 14;
  platform::Screen& s = lp.screen;
  fullScreen(s);
  // The edge is drawn anew even when no name follows, so that an earlier name does not stay on it.
  s.writeAt(kBoxLeft + 1, kBottom, std::string(kBoxWidth - 2, '\xCD'), kBoxColour);
  bool shown = lp.settings.outputDevice == kSheet && lp.options.sheet->toFile;
  std::string name = shown ? sheetFileName(lp) : "";
  if (name.empty()) return;
  name = " " + name + " ";
  // Centred in the box: a name of 12 characters has 14 with its blanks and starts at column 1 +
  // (26 - 14) / 2 = 7.
  int column = kBoxLeft + (kBoxWidth - static_cast<int>(name.size())) / 2;
  s.writeAt(column, kBottom, name, kBoxColour);
}

}  // namespace

void showSelection(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  const LabelSettings& st = lp.settings;
  // Comes first because it switches to the full screen, which would undo the window set below.
  if (lp.options.sheet) showSheetFileName(lp);
  s.setTextBackground(0);
  s.setWindow(2, 21, 25, 24);
  s.clrScr();
  s.setTextColor(12);
  s.gotoXY(2, 2);
  if (st.outputDevice == kFile) {
    s.write("TARGET: " + lp.qslFileName);
  } else if (st.outputDevice == kSheet) {
    s.write("TARGET: SHEET " + text::upperCase(lp.options.sheet->layout.name));
    s.gotoXY(2, 1);
    // nextPlace counts from 0, so an empty sheet with nothing skipped shows PLACE 1.
    s.write("NEXT  : PLACE " + std::to_string(lp.sheet.nextPlace + 1) + " OF " +
            std::to_string(lp.options.sheet->layout.places()));
  } else {
    s.write("TARGET: PRINTER (" + st.printerPort + ")");
  }
  s.gotoXY(2, 3);
  if (st.labelSize == kSizeF) {
    s.write("LABEL : " + std::to_string(st.labelRows) + " ROW`s");
    s.gotoXY(1, 4);
    s.write(std::string(" FONT  : ") + (st.labelFont == kCondensedFont ? "CONDENSED" : "STANDARD"));
  } else {
    s.write(kSizeSelected[st.labelSize]);
  }
  // chooseLabelSize changes only size, rows and font; the codes that go out with the labels follow
  // here.
  lp.settings.printerInitCodes = printerInitCodesFor(st);
}

void chooseLabelSize(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  ui::Ui& ui = lp.ui;
  LabelSettings& st = lp.settings;
  s.setWindow(2, 13, 25, 18);
  st.labelSize = ui.chooseFromMenuOrKeep(2, 1, 23, 6, st.labelSize, 0x40, "ABCDEF");
  if (st.labelSize == kSizeF) {
    s.setTextBackground(0);
    ui.openWindow(4, 3, 15, 20, " ROW`s ", 11, 15);
    s.clrScr();
    for (int i = 0; i < 16; ++i) {
      // The letters A to P stand for 5 to 20 rows.
      std::string line = std::string(1, static_cast<char>('A' + i)) + ".  " + std::to_string(i + 5);
      ui.writeHotkeyItem(3, i + 1, line, kHotkeyRestAttr, kHotkeyLetterAttr);
    }
    // The menu works with an index from 0, the setting with rows: C is index 2 and gives 7 rows.
    // The present count less 5 is the starting choice, so labelRows has to stay between 5 and 20.
    st.labelRows =
        ui.chooseFromMenuOrKeep(2, 1, 10, 16, st.labelRows - 5, 0x40, "ABCDEFGHIJKLMNOP") + 5;
    ui.openWindow(14, 5, 32, 8, " FONT ", 11, 15);
    s.clrScr();
    constexpr std::string_view kFontMenu[] = {"A. STANDARD", "B. CONDENSED"};
    writeHotkeyLines(lp, 3, kFontMenu, 2);
    st.labelFont = ui.chooseFromMenuOrKeep(2, 1, 17, 2, st.labelFont, 0x40, "AB");
    // The font window was opened over the one for the rows, and both stay up until the font is
    // chosen; hence two calls.
    ui.closeWindow();
    ui.closeWindow();
  }
  ui.flushKeyboard();
  s.setTextBackground(1);
}

void chooseOutputDevice(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  ui::Ui& ui = lp.ui;
  LabelSettings& st = lp.settings;
  int devices = deviceCount(lp);
  int previous = st.outputDevice;
  s.setWindow(61, 13, 78, 12 + devices);
  // Both the row count and the letters are cut to the devices on offer, so C is no choice without
  // a configured sheet.
  st.outputDevice = ui.chooseFromMenuOrKeep(3, 1, 18, devices, st.outputDevice, 0x40,
                                            std::string_view("ABC").substr(0, devices));
  // Leaving the sheet output sends off the sheet begun so far. The device chosen before is needed
  // for this, as the menu has already overwritten it.
  if (previous == kSheet && st.outputDevice != kSheet) printSheet(lp);
  // The places to skip are asked only for a sheet with nothing on it; choosing SHEET again halfway
  // through goes on with the same one.
  if (st.outputDevice == kSheet && lp.sheet.current.empty()) startSheet(lp, askSheetSkip(lp));
  if (st.outputDevice == kFile) openLabelFile(lp);
  // With a single printer there is no port to choose, and the present one stays.
  if (st.outputDevice == kPrinter && lp.printerCount > 1) {
    s.setTextBackground(0);
    ui.openWindow(59, 15, 76, 18, " PORT ", 11, 15);
    s.clrScr();
    constexpr std::string_view kPortMenu[] = {"A.   LPT1", "B.   LPT2"};
    writeHotkeyLines(lp, 5, kPortMenu, 2);
    int port = ui.chooseFromMenuOrKeep(3, 1, 18, 2, st.printerPortNumber, 0x40, "AB");
    st.printerPort = port == 0 ? "LPT1" : "LPT2";
    st.printerPortNumber = port;
    ui.closeWindow();
    lp.printers.checkOpen(st.printerPortNumber);
  }
  // A port with no printer bound to it cannot take labels: say so as for a
  // printer that is not ready, and keep the labels going to the file.
  if (st.outputDevice == kPrinter && !lp.printers.port(st.printerPortNumber)) {
    showPrinterProblem(lp, "NO PRINTER ON " + st.printerPort);
    st.outputDevice = kFile;
    openLabelFile(lp);
  }
  s.setTextBackground(1);
}

int handleListKeys(LabelPrinter& lp, int column, int row) {
  constexpr int kNone = -1;
  platform::Screen& s = lp.screen;
  int result = kNone;
  // Worked out once for the whole loop: a key that moves the current QSO also sets a result and
  // ends it. In an empty log currentQso and the count are both 0, so both flags are true and no
  // move is tried.
  bool onFirst = lp.currentQso <= 1;
  bool onLast = lp.currentQso >= lp.labelLogCount();
  while (result == kNone) {
    s.gotoXY(column, row);
    uint8_t key = static_cast<uint8_t>(text::upperCase(std::string(1, lp.keyboard.readKey()))[0]);
    if (key == 27) return action::kQuit;
    if (key == 13) return action::kPrint;
    // Other plain characters are ignored. A 0 announces a function or cursor key, whose scan code
    // is read next.
    if (key != 0) continue;
    switch (lp.keyboard.readKey()) {
      case platform::scan::kF1:
        // The sheet goes out while the log its labels came from is still in memory.
        if (lp.options.sheet) printSheet(lp);
        // Asked before chooseLogFile, which replaces logBaseName and with it the name of the marks
        // file.
        offerToClearMarks(lp);
        releaseLabelLog(lp);
        chooseLogFile(lp);
        showQsoList(lp);
        // Makes the pass redraw the SELECTED box, where the target file's name follows the log.
        result = action::kSelection;
        break;
      case platform::scan::kF1 + 1:
        result = action::kSize;
        break;
      case platform::scan::kF1 + 2:
        result = action::kDevice;
        break;
      case platform::scan::kF1 + 3:
        result = action::kSearch;
        break;
      case platform::scan::kF1 + 4:
        result = action::kSearchAgain;
        break;
      case platform::scan::kF1 + 5:
        // An empty log has no current QSO to preview.
        if (lp.labelLogCount() > 0) {
          lp.ui.hideCursor();
          s.setTextColor(0);
          s.setTextBackground(7);
          previewLabel(lp, false);
          s.setTextColor(15);
          s.setTextBackground(2);
          lp.ui.showCursor();
        }
        // The pass has no case for this; returning is enough, since the next pass sets window,
        // cursor and colours again.
        result = action::kPreview;
        break;
      case platform::scan::kF1 + 6:
        result = action::kUsers;
        break;
      case platform::scan::kF1 + 7:
        // Without the batch option the result stays kNone and the loop waits for another key.
        if (lp.options.batch()) result = action::kBatch;
        break;
      case platform::scan::kAltM:
        lp.ui.showScreenSaver("RUNO ver " + std::string(kVersion) + "  op." + lp.user.userCall);
        s.setTextBackground(0);
        s.setTextColor(15);
        break;
      case platform::scan::kUp:
        // The comma keeps the move and its result under one if, so on the first QSO the key does
        // nothing and the loop goes on waiting.
        if (!onFirst) moveUp(lp), result = action::kMoved;
        break;
      case platform::scan::kDown:
        if (!onLast) moveDown(lp), result = action::kMoved;
        break;
      case platform::scan::kHome:
        if (!onFirst) runToStart(lp), result = action::kMoved;
        break;
      case platform::scan::kEnd:
        if (!onLast) runToEnd(lp), result = action::kMoved;
        break;
      case platform::scan::kPgUp:
        if (!onFirst) pageUp(lp), result = action::kSelection;
        break;
      case platform::scan::kPgDn:
        if (!onLast) pageDown(lp), result = action::kSelection;
        break;
      default:
        break;
    }
  }
  return result;
}

void runKeyLoopPass(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  // Set again in each pass, because the menus and boxes of the last action leave their own window,
  // colours and cursor behind.
  s.setCursorShape(kBlockCursor);
  s.setWindow(2, 2, 78, 10);
  s.setTextColor(15);
  s.setTextBackground(2);
  switch (handleListKeys(lp, kCallColumn, lp.listRow)) {
    case action::kQuit:
      confirmQuit(lp);
      break;
    case action::kPrint:
      if (lp.labelLogCount() > 0) printLabelFlow(lp);
      // The label just placed has moved the next place on, which the SELECTED box shows.
      if (lp.settings.outputDevice == kSheet) showSelection(lp);
      break;
    case action::kSize:
      chooseLabelSize(lp);
      showSelection(lp);
      break;
    case action::kDevice:
      chooseOutputDevice(lp);
      showSelection(lp);
      break;
    case action::kSearch:
      searchBackwards(lp, true);
      break;
    case action::kSearchAgain:
      searchBackwards(lp, false);
      break;
    case action::kUsers:
      // A sheet begun under the present operator is sent off before another one is chosen.
      if (lp.options.sheet) printSheet(lp);
      listFiles(lp, "USR");
      chooseOperatorFile(lp);
      break;
    case action::kSelection:
      showSelection(lp);
      break;
    case action::kBatch:
      runBatch(lp);
      showSelection(lp);
      break;
    default:
      break;
  }
}

int runLabelPrinter(LabelPrinter& lp) {
  // An operator file save of a run that was killed may have left its temporary.
  platform::files::removeStaleTemporaries(lp.files);
  // Only ProgramEnd is caught here; a RuntimeError that no function below handles passes on to the
  // caller.
  try {
    startUp(lp);
    for (;;) runKeyLoopPass(lp);
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
}

bool checkPrinterReady(LabelPrinter& lp) {
  return checkPrinterReady(lp, lp.printers.port(lp.settings.printerPortNumber));
}

bool checkPrinterReady(LabelPrinter& lp, platform::Printer* printer) {
  // A null printer, from a port with none bound to it, never passes, so after true the caller may
  // use the pointer.
  if (printer && printer->status() == platform::printer_status::kReady) return true;
  std::string problem = printer ? printer->problem() : "NO PRINTER ON " + lp.settings.printerPort;
  // A printer that was not ready a moment ago may be by now.
  showPrinterProblem(lp, problem.empty() ? "PRINTER NOT READY" : problem);
  return false;
}

void showPrinterProblem(LabelPrinter& lp, std::string problem) {
  constexpr size_t kLongest = 62;  // the widest error box
  // The blank before and " - " after add four characters, so at most 66 reach the box.
  if (problem.size() > kLongest) problem.resize(kLongest);
  lp.ui.showErrorBox(" " + problem + " - ");
}

void confirmQuit(LabelPrinter& lp) {
  platform::Screen& s = lp.screen;
  s.setCursorShape(kThinCursor);
  lp.ui.openWindow(23, 15, 64, 17, " EXIT ", 12, 14);
  s.clrScr();
  s.gotoXY(2, 1);
  s.write("  Do you really want to quit ?  (Y/N) ");
  s.gotoXY(35, 1);
  uint8_t key = lp.keyboard.readKey();
  if (key == 0) lp.keyboard.readKey();
  lp.ui.closeWindow();
  // Enter counts as yes. After another key the function returns, and the next pass restores the
  // block cursor.
  if (key != 'Y' && key != 'y' && key != 13) return;
  // Comes after the answer and before the screen is cleared: a no leaves the sheet open for more
  // labels, a yes sends it off while the program still runs.
  if (lp.options.sheet) printSheet(lp);
  s.normVideo();
  fullScreen(s);
  s.clrScr();
  s.setTextColor(7);
  s.writeLn(" RUNO-QSL ver " + std::string(kVersion) + " by ZEBRO");
  throw ProgramEnd{0};
}

// Does not return, and callers count on that: chooseLogFile goes on to use the list of names right
// after calling this for an empty one.
void fatalStop(LabelPrinter& lp, std::string_view message) {
  platform::Screen& s = lp.screen;
  s.setTextColor(7);
  fullScreen(s);
  s.clrScr();
  s.normVideo();
  s.writeLn(message);
  s.writeLn("RUNOQSL ver " + std::string(kVersion) + " by ZEBRO");
  throw ProgramEnd{0};
}

}  // namespace runoqsl
