#include "labels/sheet_output.h"

#include <stdexcept>

#include "labels/label_layouts.h"
#include "labels/label_log.h"
#include "labels/label_marks.h"
#include "labels/label_output.h"
#include "labels/operator_file.h"
#include "labels/qso_list.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "text/file_names.h"
#include "text/strings.h"

namespace runoqsl {

namespace {

constexpr double kPreviewDpi = 150;
constexpr int kMaxSheetFiles = 999;  // LOGNAME-001.PDF .. LOGNAME-999.PDF

const SheetLayout& layoutOf(const LabelPrinter& lp) {
  return lp.options.sheet->layout;
}

std::string pdfOf(LabelPrinter& lp, const std::vector<SheetPage>& pages) {
  const SheetLayout& l = layoutOf(lp);
  std::unique_ptr<platform::LabelSheetSurface> pdf =
      lp.sheetDrawing->startPdf(l.pageWidth, l.pageHeight);
  drawSheetPages(*pdf, l, pages, lp.sheetDrawing->fontMetrics());
  return pdf->finish();
}

// False, after the error boxes that say why, when the queue stays not
// ready or does not take the job.
bool printOnQueue(LabelPrinter& lp, platform::Printer& queue, const SheetPage& page) {
  if (!waitForPrinter(lp, &queue)) return false;
  try {
    std::unique_ptr<platform::PrintJob> job = queue.startJob("QSL sheet " + lp.logBaseName);
    job->write(pdfOf(lp, {page}));
    job->finish();
  } catch (const platform::RuntimeError& e) {
    showJobFailure(lp, e);
    return false;
  }
  return true;
}

}  // namespace

std::string sheetFileName(const LabelPrinter& lp) {
  if (!lp.sheet.fileName.empty()) return lp.sheet.fileName;
  for (int n = 1; n <= kMaxSheetFiles; ++n) {
    std::string number = std::to_string(n);
    std::string name = lp.logBaseName + "-" + std::string(3 - number.size(), '0') + number + ".PDF";
    if (!platform::files::exists(lp.files, name)) return name;
  }
  return {};
}

std::string previewFileName(const LabelPrinter& lp) {
  return lp.logBaseName + ".PNG";
}

void startSheet(LabelPrinter& lp, int skip) {
  lp.sheet.current.clear();
  lp.sheet.nextPlace = skip;
}

bool putOnSheet(LabelPrinter& lp, int qso) {
  int places = layoutOf(lp).places();
  if (lp.sheet.nextPlace >= places) printSheet(lp);  // a full sheet the queue did not take
  if (lp.sheet.nextPlace >= places) return false;
  lp.sheet.current.push_back(
      {lp.sheet.nextPlace, labelLines(lp.settings, lp.qso(qso), lp.user), qso});
  if (++lp.sheet.nextPlace >= places) printSheet(lp);
  return true;
}

void printSheet(LabelPrinter& lp) {
  SheetState& st = lp.sheet;
  const SheetSetup& setup = *lp.options.sheet;
  if (!st.current.empty()) {
    if (setup.queue && !printOnQueue(lp, *setup.queue, st.current)) return;
    if (setup.toFile) {
      st.filed.push_back(st.current);
      st.fileBehind = true;
    }
    for (const SheetLabel& label : st.current) st.unsavedMarks.push_back(label.qso);
    startSheet(lp, 0);
  }
  if (!st.holdFile) commitSheets(lp);
}

void commitSheets(LabelPrinter& lp) {
  SheetState& st = lp.sheet;
  if (st.fileBehind) {
    // The file of this run is never one that an earlier run printed into.
    if (st.fileName.empty()) st.fileName = sheetFileName(lp);
    if (st.fileName.empty()) {
      showPrinterProblem(lp, "NO FREE NAME " + lp.logBaseName + "-001..999.PDF; LABELS NOT MARKED");
      return;
    }
    try {
      platform::files::replaceWhole(lp.files, st.fileName, pdfOf(lp, st.filed));
    } catch (const platform::RuntimeError& e) {
      // The sheets stay in memory for the next try; their labels unmarked.
      showPrinterProblem(lp,
                         st.fileName + ": " + text::upperCase(e.reason()) + "; LABELS NOT MARKED");
      return;
    }
    st.fileBehind = false;
  }
  saveMarks(lp, st.unsavedMarks);
  st.unsavedMarks.clear();
}

void forgetFiledSheets(LabelPrinter& lp) {
  SheetState& st = lp.sheet;
  startSheet(lp, 0);
  st.filed.clear();
  st.fileName.clear();
  st.fileBehind = false;
  st.unsavedMarks.clear();
}

SheetPage nextSheet(const SheetState& sheet, int places, const std::vector<kalmo::QsoRecord>& log,
                    const LabelSettings& settings, const OperatorData& user) {
  SheetPage page = sheet.current;
  int place = sheet.nextPlace;
  for (size_t i = 0; i < log.size() && place < places; ++i) {
    if (!awaitsLabel(log[i])) continue;
    page.push_back({place++, labelLines(settings, log[i], user), static_cast<int>(i) + 1});
  }
  return page;
}

std::string sheetImage(platform::LabelSheetDrawing& drawing, const SheetLayout& layout,
                       const SheetPage& page) {
  std::unique_ptr<platform::LabelSheetSurface> png =
      drawing.startPng(layout.pageWidth, layout.pageHeight, kPreviewDpi);
  for (int place = 0; place < layout.places(); ++place) {
    SheetRect r = labelPlace(layout, place);
    png->drawOutline(r.x, r.y, r.width, r.height);
  }
  drawSheetPages(*png, layout, {page}, drawing.fontMetrics());
  return png->finish();
}

std::string previewSheetOfLog(platform::Files& files, const LabelOptions& options,
                              platform::LabelSheetDrawing& drawing, std::string_view logName) {
  std::string base(logName);
  if (base.size() > 4 && text::upperCase(base.substr(base.size() - 4)) == ".LOG")
    base.resize(base.size() - 4);
  if (base.size() > 8 || !text::isValidFileName(base) ||
      !platform::files::exists(files, base + ".LOG"))
    throw std::invalid_argument("there is no log " + base + ".LOG here");
  std::string file = platform::files::resolve(files, base + ".LOG");
  base = file.substr(0, file.size() - 4);  // as the directory spells it
  std::vector<kalmo::QsoRecord> log =
      labelRecordsOf(platform::files::readAll(files, base + ".LOG"));
  if (options.keepMarks && platform::files::exists(files, base + ".QSM"))
    applyMarks(log, parseMarksFile(platform::files::readAll(files, base + ".QSM"), log));

  OperatorData user;
  std::vector<std::string> operators = listedBaseNames(files, "USR");
  std::string from = "no operator file";
  if (!operators.empty()) {
    from = operators.front() + ".USR";
    user = operatorDataOf(platform::files::readAll(files, from));
  }
  SheetLayout layout =
      options.sheet ? options.sheet->layout : *findNamedSheetLayout(kDefaultSheetName);
  SheetState sheet;
  sheet.nextPlace = options.sheet ? options.sheet->skip : 0;
  SheetPage page = nextSheet(sheet, layout.places(), log, LabelSettings{}, user);
  platform::files::replaceWhole(files, base + ".PNG", sheetImage(drawing, layout, page));
  return base + ".PNG: the next sheet (" + layout.name + ") of " + base + ".LOG, " +
         std::to_string(page.size()) + " labels of size A, " + from;
}

std::string writeSheetPreview(LabelPrinter& lp) {
  SheetPage page = nextSheet(lp.sheet, layoutOf(lp).places(), lp.labelLog, lp.settings, lp.user);
  platform::files::replaceWhole(lp.files, previewFileName(lp),
                                sheetImage(*lp.sheetDrawing, layoutOf(lp), page));
  return previewFileName(lp);
}

}  // namespace runoqsl
