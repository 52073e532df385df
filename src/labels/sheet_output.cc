/*
 * Collects labels on the sheet in hand, prints full sheets and records which QSOs have their
 * label. The state is in lp.sheet: putOnSheet adds to the current sheet, printSheet sends it to
 * the queue and adds it to the filed sheets, and commitSheets writes these into the run's file.
 * Marks are saved after the queue has taken the sheet or, without a queue, after the file is
 * written, so a failure leaves labels to be printed again rather than lost. The previews build
 * their page with the same functions on a copy and leave that state as it is.
 */
#include "labels/sheet_output.h"

#include <stdexcept>
#include <unordered_map>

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

// An A4 sheet comes to about 1240 by 1754 pixels (210 / 25.4 * 150 = 1240).
constexpr double kPreviewDpi = 150;
constexpr int kMaxSheetFiles = 999;  // LOGNAME-001.PDF .. LOGNAME-999.PDF

// Needs a configured sheet: the optional is read without a check, here and in the functions below
// that take the printer.
const SheetLayout& layoutOf(const LabelPrinter& lp) {
  return lp.options.sheet->layout;
}

std::string pdfOf(LabelPrinter& lp, const std::vector<SheetPage>& pages) {
  const SheetLayout& l = layoutOf(lp);
  std::unique_ptr<platform::LabelSheetSurface> pdf =
      lp.sheetDrawing->startPdf(l.pageWidth, l.pageHeight);
  drawSheetPages(*pdf, l, pages, *lp.sheetDrawing);
  return pdf->finish();
}

// The label of these QSOs (one, or with cards up to qsosPerLabel with one
// station) on a place: a card, or the lines of the current size.
SheetLabel sheetLabelOf(const SheetSetup& setup, const LoggedQsos& log,
                        const LabelSettings& settings, const OperatorData& user, int place,
                        const std::vector<int>& qsos) {
  SheetLabel label{place, std::nullopt, {}, qsos};
  if (setup.cards) {
    std::vector<CardQso> records;
    for (int q : qsos) {
      // QSO numbers start at 1, the vectors at 0. The frequencies may be fewer than the records; a
      // missing one counts as 0, not known.
      size_t i = static_cast<size_t>(q) - 1;
      records.push_back({&log.records[i], i < log.frequencies.size() ? log.frequencies[i] : 0});
    }
    label.card = cardOf(records, user);
  } else {
    // The lines show the first QSO alone, which is why qsosPerSheetLabel gives 1 without cards.
    label.lines = labelLines(settings, log.records[qsos.front() - 1], user);
  }
  return label;
}

// False, after the error boxes that say why, when the queue stays not
// ready or does not take the job.
// The run's file, taken by creating it where no file of that name was: the
// file of this run is never one that an earlier run, or another runoqsl at
// the same time, printed into. Empty when all 999 names are taken.
std::string claimSheetFile(LabelPrinter& lp) {
  // The name found free may be taken before it is opened; then created stays false and the search
  // runs again, now passing over that file. The run must have no file name yet, since
  // sheetFileName would return that same name each time and the loop would not end.
  for (std::string name; !(name = sheetFileName(lp)).empty();) {
    bool created = false;
    lp.files.open(platform::files::resolve(lp.files, name), platform::OpenMode::kUpdate, created)
        ->close();
    if (created) return name;
  }
  return {};
}

// What a sheet file not written means for its labels: those of sheets a
// queue took are on paper and marked, the others wait unmarked.
std::string notMarked(const LabelPrinter& lp) {
  return lp.options.sheet->queue ? "; PRINTED, NOT IN THE FILE" : "; LABELS NOT MARKED";
}

// True only once the job is finished, as the caller then marks the labels. Drawing the PDF is
// inside the try, so its runtime errors are shown as a failed job too.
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
  // Takes the lowest free number, so a gap left by a deleted file is used again. The padding
  // relies on numbers of at most three digits; a higher limit would make 3 - number.size() wrap
  // around.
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

// Sheets already filed and marks still to be saved are not touched. The skip must be less than the
// number of places: an empty sheet that counts as full is never replaced, and putOnSheet would
// keep returning false.
void startSheet(LabelPrinter& lp, int skip) {
  lp.sheet.current.clear();
  lp.sheet.nextPlace = skip;
}

// Stations A, B, A, A as QSOs 1 to 4 with two to a label give the groups {1, 3}, {2} and {4}.
// perLabel must be at least 1, or the groups come out empty.
std::vector<std::vector<int>> labelGroups(const std::vector<kalmo::QsoRecord>& log,
                                          const std::vector<int>& qsos, int perLabel) {
  // For each QSO of the list, the next one in it with the same station.
  std::vector<size_t> next(qsos.size(), qsos.size());
  std::unordered_map<std::string, size_t> later;
  // Going backwards, the map holds the nearest later QSO of each station. An entry left at
  // qsos.size() ends its chain.
  for (size_t i = qsos.size(); i-- > 0;) {
    std::string call = log[qsos[i] - 1].call.str();
    if (auto it = later.find(call); it != later.end()) next[i] = it->second;
    later[call] = i;
  }
  std::vector<std::vector<int>> groups;
  std::vector<bool> taken(qsos.size(), false);
  for (size_t i = 0; i < qsos.size(); ++i) {
    if (taken[i]) continue;
    std::vector<int> group;
    // Groups take their QSOs in the order of the chain, so from a QSO not yet taken the rest of
    // its chain is free as well.
    for (size_t j = i; j < qsos.size() && static_cast<int>(group.size()) < perLabel; j = next[j]) {
      group.push_back(qsos[j]);
      taken[j] = true;
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

int qsosPerSheetLabel(const LabelPrinter& lp) {
  const SheetSetup& setup = *lp.options.sheet;
  return setup.cards ? setup.qsosPerLabel : 1;
}

// On false the label has not been placed, and the QSOs stay with the caller.
bool putOnSheet(LabelPrinter& lp, const std::vector<int>& qsos) {
  int places = layoutOf(lp).places();
  if (lp.sheet.nextPlace >= places) printSheet(lp);  // a full sheet the queue did not take
  if (lp.sheet.nextPlace >= places) return false;
  lp.sheet.current.push_back(sheetLabelOf(*lp.options.sheet, {lp.labelLog, lp.labelFrequencies},
                                          lp.settings, lp.user, lp.sheet.nextPlace, qsos));
  // The result is true even if this printing fails: the label is on the sheet in hand, and the
  // next call tries the full sheet again before adding anything.
  if (++lp.sheet.nextPlace >= places) printSheet(lp);
  return true;
}

void printSheet(LabelPrinter& lp) {
  SheetState& st = lp.sheet;
  const SheetSetup& setup = *lp.options.sheet;
  if (!st.current.empty()) {
    // Leaving here keeps the sheet and its next place as they are, and skips the commit as well,
    // so file work still waiting goes on waiting.
    if (setup.queue && !printOnQueue(lp, *setup.queue, st.current)) return;
    std::vector<int> qsos;
    for (const SheetLabel& label : st.current)
      qsos.insert(qsos.end(), label.qsos.begin(), label.qsos.end());
    // The sheet is copied because startSheet clears it below.
    if (setup.toFile) {
      st.filed.push_back(st.current);
      st.fileBehind = true;
    }
    // A sheet the queue took is on paper: its marks are written now, so
    // that a run killed before the file is written does not print it again.
    if (setup.queue)
      saveMarks(lp, qsos);
    else
      st.unsavedMarks.insert(st.unsavedMarks.end(), qsos.begin(), qsos.end());
    startSheet(lp, 0);
  }
  // While holdFile is set, sheets pile up and the file is written once instead of after each
  // sheet; whoever sets it has to see to the commit afterwards. An empty sheet gets here too,
  // which gives a failed file another try.
  if (!st.holdFile) commitSheets(lp);
}

void commitSheets(LabelPrinter& lp) {
  SheetState& st = lp.sheet;
  if (st.fileBehind) {
    try {
      // The name is claimed at the first write and then kept, so later commits of the run go into
      // the same file.
      if (st.fileName.empty()) st.fileName = claimSheetFile(lp);
      if (st.fileName.empty()) {
        showPrinterProblem(lp, "NO FREE NAME " + lp.logBaseName + "-001..999.PDF" + notMarked(lp));
        return;
      }
      // The file is made anew from all sheets filed in this run, so st.filed must keep those
      // already written.
      platform::files::replaceWhole(lp.files, st.fileName, pdfOf(lp, st.filed));
    } catch (const platform::RuntimeError& e) {
      // The sheets stay in memory for the next try; their labels unmarked.
      std::string problem = e.place() + ": " + text::upperCase(e.reason()) + notMarked(lp);
      // Before the first successful write the file is just the claimed name, and it is removed so
      // that the number is not used up. Once written, it holds earlier sheets whose labels may be
      // marked, and it stays.
      if (!st.fileWritten && !st.fileName.empty()) {
        try {
          lp.files.remove(platform::files::resolve(lp.files, st.fileName));
        } catch (const platform::RuntimeError&) {
          // An empty file that took a name is no loss; the next try takes another.
        }
        st.fileName.clear();
      }
      showPrinterProblem(lp, problem);
      return;
    }
    st.fileWritten = true;
    st.fileBehind = false;
  }
  // Reached only when the file is up to date. With a queue the list is empty, as printSheet has
  // saved those marks already.
  saveMarks(lp, st.unsavedMarks);
  st.unsavedMarks.clear();
}

// A file already written stays on disk. Clearing its name is what makes the next commit claim a
// new one, and clearing the filed sheets keeps this log's labels out of it.
void forgetFiledSheets(LabelPrinter& lp) {
  SheetState& st = lp.sheet;
  startSheet(lp, 0);
  st.filed.clear();
  st.fileName.clear();
  st.fileWritten = false;
  st.fileBehind = false;
  st.unsavedMarks.clear();
}

SheetPage nextSheet(const SheetState& sheet, const SheetSetup& setup, const LoggedQsos& log,
                    const LabelSettings& settings, const OperatorData& user) {
  SheetPage page = sheet.current;
  std::vector<int> waiting;
  for (size_t i = 0; i < log.records.size(); ++i)
    if (awaitsLabel(log.records[i])) waiting.push_back(static_cast<int>(i) + 1);
  // With 21 places, 3 skipped and 2 labels in hand, the next place is 5 and up to 16 groups are
  // added; the rest are left for later sheets.
  int place = sheet.nextPlace;
  for (const std::vector<int>& group :
       labelGroups(log.records, waiting, setup.cards ? setup.qsosPerLabel : 1)) {
    if (place >= setup.layout.places()) break;
    page.push_back(sheetLabelOf(setup, log, settings, user, place++, group));
  }
  return page;
}

std::string sheetImage(platform::LabelSheetDrawing& drawing, const SheetLayout& layout,
                       const SheetPage& page) {
  std::unique_ptr<platform::LabelSheetSurface> png =
      drawing.startPng(layout.pageWidth, layout.pageHeight, kPreviewDpi);
  // The outlines come first, because drawSheetPages ends the page.
  for (int place = 0; place < layout.places(); ++place) {
    SheetRect r = labelPlace(layout, place);
    png->drawOutline(r.x, r.y, r.width, r.height);
  }
  drawSheetPages(*png, layout, {page}, drawing);
  return png->finish();
}

std::string previewSheetOfLog(platform::Files& files, const LabelOptions& options,
                              platform::LabelSheetDrawing& drawing, std::string_view logName) {
  std::string base(logName);
  // The ending is optional and may be in either case; a name that is nothing but .LOG is kept
  // whole.
  if (base.size() > 4 && text::upperCase(base.substr(base.size() - 4)) == ".LOG")
    base.resize(base.size() - 4);
  if (base.size() > 8 || !text::isValidFileName(base) ||
      !platform::files::exists(files, base + ".LOG"))
    throw std::invalid_argument("there is no log " + base + ".LOG here");
  std::string file = platform::files::resolve(files, base + ".LOG");
  base = file.substr(0, file.size() - 4);  // as the directory spells it
  std::vector<kalmo::QsoRecord> log =
      labelRecordsOf(platform::files::readAll(files, base + ".LOG"));
  // The marks have to be applied before nextSheet picks the QSOs that still wait for a label.
  if (options.keepMarks && platform::files::exists(files, base + ".QSM"))
    applyMarks(log, parseMarksFile(platform::files::readAll(files, base + ".QSM"), log));

  OperatorData user;
  std::vector<std::string> operators = listedBaseNames(files, "USR");
  std::string from = "no operator file";
  if (!operators.empty()) {
    from = operators.front() + ".USR";
    user = operatorDataOf(platform::files::readAll(files, from));
  }
  // Without a configured sheet the preview uses the default one, with cards.
  SheetSetup setup;
  setup.layout = *findNamedSheetLayout(kDefaultSheetName);
  if (options.sheet) setup = *options.sheet;
  SheetState sheet;
  // The state is a fresh one with no labels in hand, so the configured skip applies as on the
  // first sheet of a run.
  sheet.nextPlace = setup.skip;
  std::vector<uint64_t> frequencies = readLabelFrequencies(files, base + ".LOG", log);
  SheetPage page = nextSheet(sheet, setup, {log, frequencies}, LabelSettings{}, user);
  platform::files::replaceWhole(files, base + ".PNG", sheetImage(drawing, setup.layout, page));
  return base + ".PNG: the next sheet (" + setup.layout.name + ") of " + base + ".LOG, " +
         std::to_string(page.size()) + (setup.cards ? " cards, " : " labels of size A, ") + from;
}

std::string printCalibrationPage(platform::Files& files, const LabelOptions& options,
                                 platform::LabelSheetDrawing& drawing) {
  SheetSetup setup;
  setup.layout = *findNamedSheetLayout(kDefaultSheetName);
  // This holds only without a configured sheet; otherwise the whole setup is replaced, and its own
  // choice of queue and file counts.
  setup.toFile = true;
  if (options.sheet) setup = *options.sheet;
  std::unique_ptr<platform::LabelSheetSurface> pdf =
      drawing.startPdf(setup.layout.pageWidth, setup.layout.pageHeight);
  drawCalibrationPage(*pdf, setup.layout);
  std::string bytes = pdf->finish();
  std::vector<std::string> done;
  if (setup.queue) {
    // There is no waiting for the printer here. A queue that is not ready, or a job that fails,
    // ends the call before CALIBRATION.PDF is written, even if both outputs are set.
    if (setup.queue->status() != platform::printer_status::kReady)
      throw std::invalid_argument(setup.queue->problem());
    try {
      std::unique_ptr<platform::PrintJob> job = setup.queue->startJob("QSL sheet calibration");
      job->write(bytes);
      job->finish();
    } catch (const platform::RuntimeError& e) {
      throw std::invalid_argument("JOB TO " + e.place() + " FAILED: " + e.reason());
    }
    done.push_back("printed on " + setup.queue->name());
  }
  if (setup.toFile) {
    platform::files::replaceWhole(files, "CALIBRATION.PDF", bytes);
    done.push_back("CALIBRATION.PDF");
  }
  std::string where;
  for (const std::string& d : done) where += (where.empty() ? "" : " and ") + d;
  return "The calibration page of " + setup.layout.name + ": " + where;
}

// Places and marks do not move on, so it can be called at any time between labels; an earlier
// preview of the log is replaced.
std::string writeSheetPreview(LabelPrinter& lp) {
  SheetPage page = nextSheet(lp.sheet, *lp.options.sheet, {lp.labelLog, lp.labelFrequencies},
                             lp.settings, lp.user);
  platform::files::replaceWhole(lp.files, previewFileName(lp),
                                sheetImage(*lp.sheetDrawing, layoutOf(lp), page));
  return previewFileName(lp);
}

}  // namespace runoqsl
