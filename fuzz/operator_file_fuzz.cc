// The operator file reader on any bytes: four fields within their widths and
// without line ends, a saved copy reads back the same, and the fields go on
// the screen and on a label of every size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "labels/label_layouts.h"
#include "labels/label_printer.h"
#include "labels/operator_file.h"
#include "reader_fixture.h"
#include "ui/ui.h"

namespace {

bool fits(const std::string& field, size_t width) {
  return field.size() <= width && field.find_first_of("\r\n\x1A") == std::string::npos;
}

runoqsl::OperatorData readUser(fuzzing::ReaderFixture& fixture, const std::string& fileName) {
  ui::Ui ui(fixture.fake.screen, fixture.fake.keyboard, fixture.fake.clock);
  auto lp = std::make_unique<runoqsl::LabelPrinter>(fixture.fake.platform, ui, fixture.printers);
  lp->operatorFileName = fileName;
  runoqsl::readOperatorFile(*lp);
  runoqsl::showOperatorInfo(*lp);
  return lp->user;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  fixture.writeInput("FUZZ.USR", data, size);
  const runoqsl::OperatorData user = readUser(fixture, "FUZZ.USR");
  if (!fits(user.userCall, 16) || !fits(user.userRig, 16) || !fits(user.userAntenna, 16) ||
      !fits(user.userName, 8))
    abort();

  fixture.dir.write("SAVED.USR", runoqsl::operatorFileText(user));
  const runoqsl::OperatorData reread = readUser(fixture, "SAVED.USR");
  if (reread.userCall != user.userCall || reread.userRig != user.userRig ||
      reread.userAntenna != user.userAntenna || reread.userName != user.userName)
    abort();

  kalmo::QsoRecord qso;
  qso.call = "SM5XYZ";
  runoqsl::LabelSettings settings;
  settings.labelRows = 5 + static_cast<int>(size % 16);  // a size F label has 5..20 rows
  for (int size = runoqsl::kSizeA; size <= runoqsl::kSizeF; ++size) {
    settings.labelSize = size;
    runoqsl::writeLabel(settings, qso, user);
    runoqsl::previewLayout(settings, qso, user);
  }
  return 0;
}
