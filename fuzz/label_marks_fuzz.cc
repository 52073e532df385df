// The marks file reader on any bytes, against a log of 40 QSOs: every line
// is a mark of the QSO at its place with its call or kept as it was, the
// file written from it reads back the same, and the label printer shows it
// (a notice for foreign lines, the marks on the list).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "labels/label_log.h"
#include "labels/label_marks.h"
#include "labels/label_printer.h"
#include "labels/qso_list.h"
#include "platform/files.h"
#include "reader_fixture.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace {

constexpr int kQsos = 40;

std::vector<kalmo::QsoRecord> fuzzLog() {
  std::vector<kalmo::QsoRecord> log;
  for (int i = 1; i <= kQsos; ++i) {
    kalmo::QsoRecord q;
    q.qsoNumber = text::rightJustified(i, 4);
    q.qsoDate = "260105";
    q.qsoTime = "1200";
    q.call = i % 7 == 0 ? std::string() : "SM" + std::to_string(i) + "AB";  // some without a call
    log.push_back(q);
  }
  return log;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  static const std::vector<kalmo::QsoRecord> log = fuzzLog();
  std::string bytes = fixture.writeInput("FUZZ.QSM", data, size);

  runoqsl::MarksFile marks = runoqsl::parseMarksFile(bytes, log);
  if (marks.marked.size() != log.size()) abort();
  std::string text = runoqsl::marksFileText(marks, log);
  runoqsl::MarksFile again = runoqsl::parseMarksFile(text, log);
  if (again.marked != marks.marked || again.foreignLines != marks.foreignLines) abort();
  if (runoqsl::marksFileText(again, log) != text) abort();

  // The label printer reading it beside its log.
  std::string logBytes;
  for (const kalmo::QsoRecord& q : log) logBytes += q.toBytes();
  fixture.dir.write("FUZZ.LOG", logBytes);
  ui::Ui ui(fixture.fake.screen, fixture.fake.keyboard, fixture.fake.clock);
  auto lp = std::make_unique<runoqsl::LabelPrinter>(fixture.fake.platform, ui, fixture.printers);
  lp->options.keepMarks = true;
  lp->logBaseName = "FUZZ";
  lp->labelLog = runoqsl::labelRecordsOf(logBytes);
  fixture.fake.keyboard.pushKey(13);  // for the notice of foreign lines
  runoqsl::loadMarks(*lp);
  fixture.dropKeys();
  for (int i = 1; i <= kQsos; ++i)
    if (runoqsl::hasPrintedMark(lp->qso(i)) != static_cast<bool>(marks.marked[i - 1])) abort();
  runoqsl::saveMarks(*lp, {1});
  runoqsl::MarksFile saved =
      runoqsl::parseMarksFile(platform::files::readAll(lp->files, "FUZZ.QSM"), log);
  if (!saved.marked[0] || saved.foreignLines != marks.foreignLines) abort();
  return 0;
}
