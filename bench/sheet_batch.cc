// A batch of 7000 labels (the largest log runoqsl reads) onto A4 sheets of
// 3 x 7 as cards, drawn with cairo and written into the run's LOGNAME-NNN.PDF
// with the marks file, as F8 A does with printer.sheet = file. A plain
// program: it prints the wall time of each run, the pages and the file's
// size, and the process's peak memory (VmHWM) before and after the runs.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "full_log.h"
#include "labels/label_batch.h"
#include "labels/label_log.h"
#include "labels/label_printer.h"
#include "platform/files.h"
#include "platform/linux/cairo_label_sheet.h"
#include "platform/posix_files.h"
#include "support/fake_platform.h"

namespace {

constexpr int kRuns = 3;

// The process's peak resident memory so far, in MB.
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return -1;
}

// One batch on a label printer that has just read the log: seconds taken.
double runBatch(platform::LabelSheetDrawing& drawing, size_t& pages, std::string& pdf) {
  testing_support::FakePlatform fake;
  ui::Ui ui{fake.screen, fake.keyboard, fake.clock};
  platform::PrinterPorts printers;
  runoqsl::LabelPrinter lp{fake.platform, ui, printers};
  lp.user = {"SM5ABC", "IC-7300", "DIPOLE", "Olle"};
  runoqsl::SheetSetup sheet;
  sheet.layout = *runoqsl::findNamedSheetLayout("a4-3x7");
  sheet.toFile = true;
  lp.options.sheet = sheet;
  lp.options.keepMarks = true;
  lp.sheetDrawing = &drawing;
  lp.settings.outputDevice = runoqsl::kSheet;
  lp.logBaseName = "BIG";
  platform::files::replaceWhole(fake.files, "BIG.QSM", "");

  auto start = std::chrono::steady_clock::now();
  runoqsl::loadLabelLog(lp, "BIG.LOG");
  lp.savedMarks.assign(lp.labelLog.size(), false);
  int printed =
      runoqsl::printBatch(lp, runoqsl::batchLabels(lp, runoqsl::qsosAwaitingLabels(lp)), 3, 2);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  pages = lp.sheet.filed.size();
  pdf = lp.sheet.fileName;
  if (printed != runoqsl::kMaxLabelLog) std::printf("only %d labels printed\n", printed);
  return seconds;
}

}  // namespace

int main() {
  testing_support::TempDir dir;
  platform::PosixFiles files;
  platform::files::replaceWhole(files, "BIG.LOG", bench::fullLogBytes(runoqsl::kMaxLabelLog));
  double before = peakMegabytes();
  platform::CairoLabelSheetDrawing drawing;
  for (int run = 1; run <= kRuns; ++run) {
    size_t pages = 0;
    std::string pdf;
    double seconds = runBatch(drawing, pages, pdf);
    std::printf("run %d: %d cards, %zu pages, %s %zu bytes, BIG.QSM %zu bytes: %.3f s\n", run,
                runoqsl::kMaxLabelLog, pages, pdf.c_str(),
                platform::files::readAll(files, pdf).size(),
                platform::files::readAll(files, "BIG.QSM").size(), seconds);
  }
  std::printf("peak memory: %.1f MB (%.1f MB before the first batch)\n", peakMegabytes(), before);
  return 0;
}
