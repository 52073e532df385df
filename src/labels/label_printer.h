// The QSL label printer: its state, the main screen, the settings menus, the
// key loop and the ways the program ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "labels/sheet_config.h"
#include "labels/sheet_layout.h"
#include "platform/label_sheet_surface.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "record/qso_record.h"
#include "ui/ui.h"

namespace runoqsl {

enum LabelSize { kSizeA = 0, kSizeB, kSizeC, kSizeD, kSizeE, kSizeF };
enum LabelFont { kStandardFont = 0, kCondensedFont = 1 };
enum OutputDevice { kPrinter = 0, kFile = 1, kSheet = 2 };

// The label and output settings, for this run only.
struct LabelSettings {
  int labelSize = kSizeA;
  int labelRows = 8;  // 5..20, lines of a size F label
  int labelFont = kStandardFont;
  int outputDevice = kFile;
  std::string printerPort = "LPT1";
  int printerPortNumber = 0;
  std::string printerInitCodes = "\x1B@\x0F";  // initialise printer, condensed on
};

// The sender's data printed on every label.
struct OperatorData {
  std::string userCall, userRig, userAntenna, userName;
};

// The sheet in the printer while labels are collected on it, and the sheets
// printed into this run's file (LOGNAME-001.PDF, -002, ...) since the log
// was chosen.
struct SheetState {
  int nextPlace = 0;  // the place the next label goes to
  SheetPage current;
  std::vector<SheetPage> filed;
  std::string fileName;      // the file of filed, once it is taken; empty before
  bool fileWritten = false;  // it holds sheets (else it is the empty file that took the name)
  bool fileBehind = false;   // the file lacks sheets of filed
  // QSOs whose labels are on sheets printed only into the file but not yet
  // in the marks file: during a batch the PDF file, and then the marks, are
  // written at its end. A sheet a queue took is marked at once.
  std::vector<int> unsavedMarks;
  bool holdFile = false;
};

// A menu of base file names (at most 22) and the entry last chosen in it.
struct FileNameList {
  std::vector<std::string> names;
  int lastChoice = 0;
};

// Ends the program from anywhere inside it, with the screen as it was left.
struct ProgramEnd {
  int exitCode = 0;
};

struct LabelPrinter {
  LabelPrinter(platform::Platform& platform, ui::Ui& ui, platform::PrinterPorts& printers)
      : screen(platform.screen),
        keyboard(platform.keyboard),
        clock(platform.clock),
        speaker(platform.speaker),
        files(platform.files),
        ui(ui),
        printers(printers) {}

  platform::Screen& screen;
  platform::Keyboard& keyboard;
  platform::Clock& clock;
  platform::Speaker& speaker;
  platform::Files& files;
  ui::Ui& ui;
  platform::PrinterPorts& printers;

  LabelSettings settings;
  int printerCount = 0;
  // The sheet output and the marks file, as configured; the drawing of the
  // sheets is needed only with a sheet.
  LabelOptions options;
  platform::LabelSheetDrawing* sheetDrawing = nullptr;
  SheetState sheet;

  OperatorData user;
  std::string operatorFileName;
  FileNameList operatorFiles, logFiles;
  std::string logFileName, qslFileName;
  std::string logBaseName;  // as listed: LOGNAME of LOGNAME.QSL, .QSM, -001.PDF, .PNG
  // Held while the log is shown (LOGNAME.QLK), so that a second runoqsl on
  // it writes neither label nor mark.
  std::unique_ptr<platform::FileLock> logLock;

  // The log read into memory; QSO i (1-based) is labelLog[i - 1], worked
  // on labelFrequencies[i - 1] Hz (0: not known).
  std::vector<kalmo::QsoRecord> labelLog;
  std::vector<uint64_t> labelFrequencies;
  int currentQso = 0;  // 1..labelLogCount(), 0 for an empty log
  int listRow = 1;     // 1..9, row of the current QSO in the list window
  std::string searchText;
  // The marks file's state: which QSOs it marks, and its lines that fit no
  // QSO of the log (kept as they were).
  std::vector<bool> savedMarks;
  std::vector<std::string> foreignMarkLines;
  bool marksUnsaved = false;  // the last write of the marks file failed

  int labelLogCount() const { return static_cast<int>(labelLog.size()); }
  kalmo::QsoRecord& qso(int i) { return labelLog[i - 1]; }
};

// The program: start-up, then the key loop until the operator quits or a
// fatal stop; returns the exit code.
int runLabelPrinter(LabelPrinter& lp);

void drawMainScreen(LabelPrinter& lp);
void showSelection(LabelPrinter& lp);
void chooseLabelSize(LabelPrinter& lp);
void chooseOutputDevice(LabelPrinter& lp);

// The action codes handleListKeys returns.
namespace action {
constexpr int kPrint = 0, kSize = 1, kDevice = 2, kMoved = 3, kSearch = 4, kSearchAgain = 5;
constexpr int kPreview = 6, kUsers = 7, kSelection = 8, kBatch = 9, kQuit = 255;
}  // namespace action

// Reads keys with the cursor at (column, row) of the list window until one
// asks for an action; moves, previews, F1 and the screen saver are done here.
int handleListKeys(LabelPrinter& lp, int column, int row);
// One pass of the key loop: reads a key and carries out its action.
void runKeyLoopPass(LabelPrinter& lp);

// Whether the printer of the chosen port (or the one given; null: none) is
// ready; if not, says why in an error box that waits for Esc.
bool checkPrinterReady(LabelPrinter& lp);
bool checkPrinterReady(LabelPrinter& lp, platform::Printer* printer);
// The printer's error box: the problem (cut to the box's width) and "Press
// ESC.", until Esc is pressed.
void showPrinterProblem(LabelPrinter& lp, std::string problem);
void confirmQuit(LabelPrinter& lp);
[[noreturn]] void fatalStop(LabelPrinter& lp, std::string_view message);

// A line typed at the cursor, echoed up to the window's right edge; of it
// only the first maxLen characters are kept.
std::string readTypedLine(LabelPrinter& lp, int maxLen);

// A notice over the list, until a key is pressed: one line, or a few (each
// of at most kNoticeWidth characters).
constexpr size_t kNoticeWidth = 62;
void showNotice(LabelPrinter& lp, std::string_view text);
void showNotice(LabelPrinter& lp, const std::vector<std::string>& lines);

// A beep on the speaker.
void beep(LabelPrinter& lp, int hz, uint32_t ms);

}  // namespace runoqsl
