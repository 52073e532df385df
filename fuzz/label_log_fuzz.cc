// The label printer's log reader on any bytes: whole 58-byte records only,
// kept byte for byte, the last one current; the list, a search through it
// and the current QSO's label in every size work on whatever was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "labels/label_layouts.h"
#include "labels/label_log.h"
#include "labels/label_printer.h"
#include "labels/qso_list.h"
#include "reader_fixture.h"
#include "record/qso_record.h"
#include "ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  const std::string bytes = fixture.writeInput("FUZZ.LOG", data, size);
  ui::Ui ui(fixture.fake.screen, fixture.fake.keyboard, fixture.fake.clock);
  auto lp = std::make_unique<runoqsl::LabelPrinter>(fixture.fake.platform, ui, fixture.printers);
  lp->logFileName = "FUZZ.LOG";
  fixture.fake.keyboard.pushKey(ui::key::kEsc);  // for the notice of a log beyond 7000
  runoqsl::loadLabelLog(*lp, lp->logFileName);
  fixture.dropKeys();

  // A last record that carries no QSO (a torn append) is left out.
  const size_t whole = size / kalmo::QsoRecord::kSize;
  size_t records = std::min<size_t>(whole, runoqsl::kMaxLabelLog);
  if (records == whole && records > 0 &&
      !kalmo::carriesQso(kalmo::QsoRecord::fromBytes(
          bytes.substr((records - 1) * kalmo::QsoRecord::kSize, kalmo::QsoRecord::kSize))))
    --records;
  if (lp->labelLogCount() != static_cast<int>(records) || lp->currentQso != lp->labelLogCount())
    abort();
  for (int i = 1; i <= lp->labelLogCount(); ++i)
    if (lp->qso(i).toBytes() !=
        bytes.substr((i - 1) * kalmo::QsoRecord::kSize, kalmo::QsoRecord::kSize))
      abort();

  runoqsl::showQsoList(*lp);
  if (lp->labelLogCount() == 0) return 0;
  lp->settings.labelRows = 5 + static_cast<int>(size % 16);  // a size F label has 5..20 rows
  for (int size = runoqsl::kSizeA; size <= runoqsl::kSizeF; ++size) {
    lp->settings.labelSize = size;
    runoqsl::writeLabel(lp->settings, lp->qso(lp->currentQso), lp->user);
    runoqsl::previewLayout(lp->settings, lp->qso(lp->currentQso), lp->user);
  }
  // A search for the first QSO's call walks the list up from the last one.
  lp->searchText = lp->qso(1).call.str();
  runoqsl::searchBackwards(*lp, false);
  if (lp->currentQso < 1 || lp->currentQso > lp->labelLogCount()) abort();
  return 0;
}
