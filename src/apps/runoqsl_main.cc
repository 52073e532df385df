// runoqsl, the QSL label printer: reads the configuration (which printer is
// LPT1 and LPT2), takes the terminal and runs the label printer on the logs
// of the current directory. What the program leaves on its screen when it
// ends (its title line, a fatal message) is printed once the terminal is back.
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "labels/label_printer.h"
#include "labels/sheet_config.h"
#include "labels/sheet_output.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/linux/cairo_label_sheet.h"
#include "platform/linux/guardian.h"
#include "platform/linux/printer_binding.h"
#include "platform/linux/program_report.h"
#include "platform/linux/real_platform.h"
#include "platform/linux/signals.h"
#include "platform/posix_files.h"
#include "platform/printer.h"
#include "platform/runtime_error.h"
#include "ui/ui.h"

namespace {

// Help text that main writes to stdout directly ahead of platform::configHelp, so its closing
// blank line parts the options from the configuration keys.
constexpr const char* kUsage =
    "Usage: runoqsl [OPTIONS]\n"
    "       runoqsl --sheet-preview LOGNAME\n"
    "       runoqsl --sheet-calibration\n"
    "The QSL label printer: lists the QSOs of a log that kalmo wrote (a *.LOG file\n"
    "in the current directory) and prints one label per QSO, to the printer behind\n"
    "LPT1 or LPT2 or to the label file LOGNAME.QSL. The sender's call, rig, antenna\n"
    "and name come from an operator file NAME.USR, which runoqsl asks for and saves.\n"
    "\n"
    "Options:\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "  --config FILE      read FILE instead of the default configuration file\n"
    "  --set KEY=VALUE    override one key of the configuration\n"
    "  --sheet-preview LOGNAME\n"
    "                     draw the next label sheet of LOGNAME.LOG as LOGNAME.PNG\n"
    "                     (cards, the first operator file) and end\n"
    "  --sheet-calibration\n"
    "                     print the calibration page of the sheet (its label outlines\n"
    "                     and a mm scale at the page's edges) as printer.sheet says\n"
    "                     (CALIBRATION.PDF for file) and end\n"
    "\n"
    "Printers: printer.lpt1 and printer.lpt2 name a CUPS queue (cups:QUEUE; each\n"
    "label is one raw job) or a printer device (/dev/usb/lp0, /dev/lp0). A port with\n"
    "nothing bound shows \"NO PRINTER ON LPT1\" when the printer is chosen.\n"
    "\n"
    "Label sheets: labels.sheet (a4-3x7, a4-3x8, a4-2x7, letter-3x10, or custom with\n"
    "the labels.sheet.* keys) offers C. SHEET in the DEVICE menu (F3): labels are\n"
    "collected on a sheet, which is printed when full and at F1, F7 and the quit, as\n"
    "one PDF job to printer.sheet = cups:QUEUE (through the queue's driver) and/or\n"
    "into LOGNAME-001.PDF (a new number each run; printer.sheet = file, the default).\n"
    "The marks of printed labels are kept in LOGNAME.QSM for the next run\n"
    "(labels.marks = run: for this run only). F8 prints a batch: every QSO not yet\n"
    "marked, or a range of QSO numbers (Esc stops).\n"
    "While runoqsl shows a log it holds a lock on LOGNAME.QLK: a second runoqsl\n"
    "given the same log writes nothing and names the first one's process.\n"
    "\n";

// LPT1 and LPT2 as the configuration binds them; "none" or nothing leaves
// a port unbound.
platform::PrinterPorts configuredPrinters(const platform::Config& config) {
  // Index 0 is LPT1 and index 1 is LPT2; a slot that is never filled stays null and reaches
  // PrinterPorts as an unbound port.
  std::unique_ptr<platform::Printer> bound[2];
  for (int i = 0; i < 2; ++i) {
    std::string key = "printer.lpt" + std::to_string(i + 1);
    std::optional<std::string> binding = config.get(key);
    if (!binding || *binding == "none") continue;
    std::string error;
    bound[i] = platform::makePrinter(*binding, error);
    // A null printer counts as a configuration error only when makePrinter also gave a reason. The
    // key goes in front, so the user reads "printer.lpt2: ..." and main ends with exit code 2
    // before the terminal is taken.
    if (!bound[i] && !error.empty()) throw platform::ConfigError(key + ": " + error);
  }
  return platform::PrinterPorts(std::move(bound[0]), std::move(bound[1]));
}

// The text rows of the screen down to the last one that holds anything.
std::string screenText(const platform::Screen& screen) {
  // Screen rows count from 1. Blank rows are dropped only at the bottom: with text on rows 1 and 3
  // the result has three lines, the second one empty, and a blank screen gives an empty string.
  std::vector<std::string> rows;
  for (int y = 1; y <= platform::Screen::kHeight; ++y) {
    std::string row = screen.rowText(y);
    // On a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
    // is erased. For "AB  " it returns 1 and the erase starts at 2.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const std::string& r : rows) text += platform::cp437::toUtf8(r) + "\n";
  return text;
}

// Carries what is to be printed out of runOnTerminal, because nothing can go to stdout or stderr
// while the screen is in use. A failure fills report and leaves farewell empty.
struct Outcome {
  int exitCode = 0;
  std::string farewell;  // the screen's last words, for stdout
  std::string report;    // a fatal error, for stderr
};

// Runs the label printer with the terminal taken and turns each exception caught here into an exit
// code and a report. drawing may be null, which means that no sheet is configured; printers and
// drawing stay owned by main and must outlive the call.
Outcome runOnTerminal(const platform::Config& config, platform::PrinterPorts& printers,
                      const runoqsl::LabelOptions& options, platform::LabelSheetDrawing* drawing) {
  Outcome outcome;
  // Declared outside the try so that the handlers can build their reports first and the terminal
  // is given back at one place below, on success and failure alike. If emplace itself throws, it
  // stays empty and the reset does nothing.
  std::optional<platform::RealPlatform> real;
  try {
    real.emplace(config, [] {});
    platform::Platform& p = real->platform();
    // ui and labelPrinter refer to parts of the platform; being local to the try block, they are
    // gone before real is reset.
    ui::Ui ui(p.screen, p.keyboard, p.clock);
    runoqsl::LabelPrinter labelPrinter(p, ui, printers);
    labelPrinter.options = options;
    labelPrinter.sheetDrawing = drawing;
    outcome.exitCode = runoqsl::runLabelPrinter(labelPrinter);
    // The screen belongs to the platform, so its text must be copied before the reset.
    outcome.farewell = screenText(p.screen);
  } catch (const platform::RuntimeError& e) {
    outcome = {1, "", e.report()};
  } catch (const platform::Interrupted& e) {
    // The shell's convention for death by signal: SIGTERM, 15, gives 143.
    outcome = {128 + e.signo, "", platform::signalReport(e.signo)};
  } catch (const std::bad_alloc&) {
    // This handler must stand before the one for std::exception, the base class of bad_alloc. The
    // RuntimeError is built only for its report text and is not thrown.
    outcome = {1, "", platform::RuntimeError(platform::error_code::kHeapOverflow, "heap").report()};
  } catch (const std::exception& e) {
    outcome = {1, "", std::string("runoqsl: ") + e.what()};
  }
  real.reset();  // the terminal and stderr are back from here
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  platform::chooseUtf8Locale();
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::Config config;
  platform::PrinterPorts printers;
  runoqsl::LabelOptions options;
  bool help = false, version = false, calibration = false;
  std::optional<std::string> previewLog;
  try {
    // Has to come before the loop, which knows neither --config nor --set and would refuse them as
    // unexpected arguments.
    platform::ConfigArguments configArguments = platform::takeConfigArguments(args);
    // Counts by index because --sheet-preview also consumes the argument after it.
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--help" || a == "-h")
        help = true;
      else if (a == "--version")
        version = true;
      else if (a == "--sheet-preview" && i + 1 < args.size())
        previewLog = args[++i];
      else if (a == "--sheet-preview")
        throw platform::ConfigError("--sheet-preview needs the log's name");
      else if (a == "--sheet-calibration")
        calibration = true;
      else
        throw platform::ConfigError("unexpected argument " + a + " (see runoqsl --help)");
    }
    config = platform::loadConfig(configArguments);
    // Help and version need no printer or sheet, so a wrong setting there cannot keep them from
    // being shown. The configuration itself is loaded before, since configHelp takes it.
    if (!help && !version) {
      options = runoqsl::labelOptionsFrom(config);
      // A preview or calibration run never prints labels through LPT1 or LPT2, so those bindings
      // are left untouched.
      if (!previewLog && !calibration) printers = configuredPrinters(config);
      if (options.sheet && !options.sheet->queueName.empty())
        options.sheet->queue = platform::makeSheetPrinter(
            options.sheet->queueName, runoqsl::mediaName(options.sheet->layout));
    }
  } catch (const platform::ConfigError& e) {
    platform::printReport(std::string("runoqsl: ") + e.what());
    return 2;
  }
  if (help) {
    fputs(kUsage, stdout);
    fputs(platform::configHelp(config, true).c_str(), stdout);
    return 0;
  }
  if (version) {
    printf("runoqsl %s\n", KALMO_VERSION);
    return 0;
  }
  // The font is looked up only when there are sheets to draw.
  std::optional<platform::CairoLabelSheetDrawing> drawing;
  try {
    if (options.sheet) drawing.emplace(options.sheet->font);
    // Preview and calibration draw even without labels.sheet, then with the default font; this
    // keeps the *drawing below valid in both modes.
    if (!options.sheet && (previewLog || calibration)) drawing.emplace();
  } catch (const std::invalid_argument& e) {
    platform::printReport(std::string("runoqsl: labels.sheet.font: ") + e.what());
    return 2;
  }
  // Both modes end here without taking the terminal, so they can write straight to stdout and
  // stderr. Calibration wins when both are given, and previewLog is read only when calibration is
  // off. Either caught error falls through to exit code 1.
  if (previewLog || calibration) {
    platform::PosixFiles files;
    try {
      puts((calibration ? runoqsl::printCalibrationPage(files, options, *drawing)
                        : runoqsl::previewSheetOfLog(files, options, *drawing, *previewLog))
               .c_str());
      return 0;
    } catch (const platform::RuntimeError& e) {
      platform::printReport(e.report());
    } catch (const std::invalid_argument& e) {
      platform::printReport(std::string("runoqsl: ") + e.what());
    }
    return 1;
  }
  // The guardian gives the terminal back however runoqsl dies.
  platform::guardian::start();
  // runOnTerminal has already given the terminal back when it returns, so the guardian is stopped
  // only after there is nothing left for it to restore.
  Outcome outcome = runOnTerminal(config, printers, options, drawing ? &*drawing : nullptr);
  platform::guardian::stop();
  // fputs, not puts: screenText already ends every row with a newline.
  fputs(outcome.farewell.c_str(), stdout);
  if (!outcome.report.empty()) platform::printReport(outcome.report);
  return outcome.exitCode;
}
