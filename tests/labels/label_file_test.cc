// The label file's end after a power cut during an append: a torn last
// label is cut back to the end of the last whole one before labels are
// appended again, so the stock is not shifted; whole labels of every size
// stay.
#include "labels/label_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/label_fixture.h"
#include "labels/label_layouts.h"
#include "platform/files.h"

namespace runoqsl_test {
namespace {

using namespace runoqsl;

struct Size {
  const char* name;
  int size, rows, font;
};
constexpr Size kSizes[] = {
    {"A", kSizeA, 8, kStandardFont},     {"B", kSizeB, 8, kStandardFont},
    {"C", kSizeC, 8, kStandardFont},     {"D", kSizeD, 8, kCondensedFont},
    {"E", kSizeE, 8, kStandardFont},     {"F5", kSizeF, 5, kStandardFont},
    {"F12", kSizeF, 12, kCondensedFont}, {"F20", kSizeF, 20, kStandardFont},
};

// A label as runoqsl appends it: the printer codes, CR LF, the lines.
std::string appended(const Size& size, int qso) {
  LabelSettings settings;
  settings.labelSize = size.size;
  settings.labelRows = size.rows;
  settings.labelFont = size.font;
  const OperatorData user{"G0DEMO", "TS-590", "DIPOLE", "JOHN"};
  return printerInitCodesFor(settings) + "\r\n" +
         writeLabel(settings, numberedQsos(qso).back(), user);
}

// Four labels of the other sizes before the one of this size.
std::string fourBefore(const Size& size) {
  std::string bytes;
  for (int i = 0, n = 0; n < 4; ++i)
    if (kSizes[i % std::size(kSizes)].name != size.name)
      bytes += appended(kSizes[i % std::size(kSizes)], ++n);
  return bytes;
}

TEST(LabelFile, WholeLabelsOfEverySizeStay) {
  for (const Size& size : kSizes) {
    const std::string bytes = fourBefore(size) + appended(size, 5);
    EXPECT_EQ(wholeLabelsLength(bytes), bytes.size()) << size.name;
  }
  EXPECT_EQ(wholeLabelsLength(""), 0u);
}

// Label 5 cut after any of its bytes: back to the end of label 4, except
// where what is left reads as a whole label. The first two empty lines of a
// six-line label of 1.5 inch are a whole label of 1 inch; a size F label has
// any number of empty lines after its text (its rows are not in the file).
size_t keptOfTornLabel(const Size& size, const std::string& label, size_t kept) {
  const size_t textEnd = label.find("\r\n", label.find("Vy 73 & GL de ")) + 2;
  if (kept < textEnd) return 0;
  const size_t emptyLines = (kept - textEnd) / 2;
  if (size.size == kSizeF) return textEnd + 2 * emptyLines;
  if ((size.size == kSizeB || size.size == kSizeD) && emptyLines >= 2) return textEnd + 4;
  return 0;
}

TEST(LabelFile, HalfOfTheLastLabelIsCutBack) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    const std::string before = fourBefore(size), label = appended(size, 5);
    for (size_t kept = 1; kept < label.size(); ++kept)
      ASSERT_EQ(wholeLabelsLength(before + label.substr(0, kept)),
                before.size() + keptOfTornLabel(size, label, kept))
          << kept << " kept";
  }
}

// Zero bytes where the append began (the file's length reached the disk,
// the bytes did not), before the label's second half or alone.
TEST(LabelFile, ZeroBytesAndHalfALabelAreCutBack) {
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.name);
    const std::string before = fourBefore(size), label = appended(size, 5);
    const std::string zeros(79, '\0');
    EXPECT_EQ(wholeLabelsLength(before + zeros + label.substr(label.size() / 2)), before.size());
    EXPECT_EQ(wholeLabelsLength(before + zeros), before.size());
    EXPECT_EQ(wholeLabelsLength(before + zeros + label),
              before.size() + zeros.size() + label.size());
  }
  EXPECT_EQ(wholeLabelsLength(std::string(200, '\0')), 0u);
}

// A file that holds no whole label of this program's is left as it is, but
// for zero bytes at its end.
TEST(LabelFile, AFileOfNoWholeLabelStays) {
  for (std::string_view kept : {"some notes\r\n", "\x1B@\x0F\r\nan earlier label\r\n"}) {
    EXPECT_EQ(wholeLabelsLength(kept), kept.size()) << kept;
    EXPECT_EQ(wholeLabelsLength(std::string(kept) + std::string(79, '\0')), kept.size()) << kept;
  }
}

// Opening the label file (as choosing the log or the file output does) cuts
// the torn label back before the next one is appended, and only once.
TEST_F(LabelPrinterTest, OpeningTheLabelFileCutsATornLabelBack) {
  writeLog("DEMO", numberedQsos(3));
  const std::string whole = appended(kSizes[0], 1) + appended(kSizes[0], 2);
  const std::string torn = whole + std::string(79, '\0') + appended(kSizes[0], 3).substr(40);
  dir.write("DEMO.QSL", torn);
  lp.settings.outputDevice = kFile;
  lp.qslFileName = "DEMO.QSL";
  openLabelFile(lp);
  EXPECT_EQ(dir.read("DEMO.QSL"), whole);
  openLabelFile(lp);
  EXPECT_EQ(dir.read("DEMO.QSL"), whole);
}

}  // namespace
}  // namespace runoqsl_test
