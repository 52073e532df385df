/*
 * Pins down what a label looks like on paper and in the preview window for sizes A to F, and which
 * codes the printer gets ahead of it. The functions tested take settings, a QSO and the operator's
 * data and return text, so no printer or program run is needed. Tables of cases feed the
 * parameterised tests, with settingsFor() building the settings and kUser as the common operator.
 * The expected lines also rest on the default date, time, band, mode and report of qsoRecord(), so
 * a change to those defaults shows up here.
 */
#include "labels/label_layouts.h"

#include <gtest/gtest.h>

#include "labels/label_fixture.h"

namespace runoqsl_test {
namespace {

using runoqsl::LabelSettings;

const runoqsl::OperatorData kUser{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};

// The row count matters for size F: sizes B and D print 11 lines and E prints 15 although their
// cases pass 8 rows.
LabelSettings settingsFor(int size, int rows = 8, int font = runoqsl::kStandardFont) {
  LabelSettings s;
  s.labelSize = size;
  s.labelRows = rows;
  s.labelFont = font;
  return s;
}

// The last line gets its CRLF as well, and an empty string becomes a bare CRLF, so blank lines at
// the foot of a label count in the comparison.
std::string crlfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The number of lines is part of the expectation: it is the height of the label, and a wrong count
// would shift the labels that follow on continuous paper.
struct LayoutCase {
  const char* name;
  int size, rows;
  std::vector<std::string> lines;
};

const std::string kTo = "To radio :      OH2XYZ";
// The two blanks are intended: the mode fills three places, "CW " here, and one more blank
// follows. With SSB a single blank is left.
const std::string kConf = "Confirming 2-way CW  contact";
// The band is padded to three places before the "m", which gives "20 m" but "1296m".
const std::string kLine3 = "21-10-01 at 1234Z on 20 m  RST 599";
const std::string kRig = "RIG :  IC-7300";
const std::string kAnt = "ANT :  DIPOLE";
// The shared line is spelled more tightly than the separate ones, "RIG:" against "RIG :  ", so it
// is not kRig and kAnt joined.
const std::string kRigAnt = "RIG: IC-7300 ANT: DIPOLE";
const std::string kVy = "Vy 73 & GL de Olle - SM5ABC";

class LabelLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayoutTest, PrintsTheLinesOfItsSize) {
  const LayoutCase& c = GetParam();
  kalmo::QsoRecord q = qsoRecord(12, "OH2XYZ");
  // The result is the label's text alone; the initialisation codes are made separately by
  // printerInitCodesFor().
  std::string label = runoqsl::writeLabel(settingsFor(c.size, c.rows), q, kUser);
  EXPECT_EQ(label, crlfLines(c.lines));
}

// Size F picks its layout by the number of rows, and the cases sit on both sides of the changes.
// Rows 5 to 10 give five text lines with rig and antenna on one line; 11 to 15 add a blank line
// after the call and split rig and antenna; 16 to 20 also give date, time, band, report and mode a
// line of their own. Blank lines fill up the rest: F11 has 7 lines of layout and 4 blank ones, F16
// has 11 and 5. Size F indents its text by three blanks, while A to E start at the left edge.
INSTANTIATE_TEST_SUITE_P(
    AllSizes, LabelLayoutTest,
    ::testing::Values(
        LayoutCase{"A", runoqsl::kSizeA, 8, {kTo, kConf, kLine3, kRig, kAnt, kVy, "", ""}},
        LayoutCase{
            "B", runoqsl::kSizeB, 8, {kTo, kConf, kLine3, kRig, kAnt, kVy, "", "", "", "", ""}},
        LayoutCase{"C", runoqsl::kSizeC, 8, {kTo, kConf, kLine3, kRigAnt, kVy, "", "", ""}},
        LayoutCase{
            "D", runoqsl::kSizeD, 8, {kTo, kConf, kLine3, kRig, kAnt, kVy, "", "", "", "", ""}},
        LayoutCase{
            "E",
            runoqsl::kSizeE,
            8,
            {kTo, "Confirming 2-way contact", "DATE  : 21-10-01", "TIME  : 1234Z", "BAND  : 20 m",
             "RS(T) : 599", "MODE  : CW ", kRig, kAnt, kVy, "", "", "", "", ""}},
        LayoutCase{"F5",
                   runoqsl::kSizeF,
                   5,
                   {"   To radio :      OH2XYZ", "   Confirming 2-way CW  contact",
                    "   21-10-01 at 1234Z on 20 m  RST 599", "   RIG: IC-7300 ANT: DIPOLE",
                    "   Vy 73 & GL de Olle - SM5ABC"}},
        LayoutCase{"F6",
                   runoqsl::kSizeF,
                   6,
                   {"   To radio :      OH2XYZ", "   Confirming 2-way CW  contact",
                    "   21-10-01 at 1234Z on 20 m  RST 599", "   RIG: IC-7300 ANT: DIPOLE",
                    "   Vy 73 & GL de Olle - SM5ABC", ""}},
        LayoutCase{"F10",
                   runoqsl::kSizeF,
                   10,
                   {"   To radio :      OH2XYZ", "   Confirming 2-way CW  contact",
                    "   21-10-01 at 1234Z on 20 m  RST 599", "   RIG: IC-7300 ANT: DIPOLE",
                    "   Vy 73 & GL de Olle - SM5ABC", "", "", "", "", ""}},
        LayoutCase{"F11",
                   runoqsl::kSizeF,
                   11,
                   {"   To radio :      OH2XYZ", "", "   Confirming 2-way CW  contact",
                    "   21-10-01 at 1234Z on 20 m  RST 599", "   RIG :  IC-7300",
                    "   ANT :  DIPOLE", "   Vy 73 & GL de Olle - SM5ABC", "", "", "", ""}},
        LayoutCase{
            "F15",
            runoqsl::kSizeF,
            15,
            {"   To radio :      OH2XYZ", "", "   Confirming 2-way CW  contact",
             "   21-10-01 at 1234Z on 20 m  RST 599", "   RIG :  IC-7300", "   ANT :  DIPOLE",
             "   Vy 73 & GL de Olle - SM5ABC", "", "", "", "", "", "", "", ""}},
        LayoutCase{"F16",
                   runoqsl::kSizeF,
                   16,
                   {"   To radio :      OH2XYZ", "", "   Confirming 2-way contact",
                    "   DATE  : 21-10-01", "   TIME  : 1234Z", "   BAND  : 20 m", "   RS(T) : 599",
                    "   MODE  : CW ", "   RIG :  IC-7300", "   ANT :  DIPOLE",
                    "   Vy 73 & GL de Olle - SM5ABC", "", "", "", "", ""}},
        LayoutCase{"F20",
                   runoqsl::kSizeF,
                   20,
                   {"   To radio :      OH2XYZ",
                    "",
                    "   Confirming 2-way contact",
                    "   DATE  : 21-10-01",
                    "   TIME  : 1234Z",
                    "   BAND  : 20 m",
                    "   RS(T) : 599",
                    "   MODE  : CW ",
                    "   RIG :  IC-7300",
                    "   ANT :  DIPOLE",
                    "   Vy 73 & GL de Olle - SM5ABC",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    "",
                    ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Index 1 is the confirming line of size A. The stored mode goes in with its padding, which is why
// the blanks before "contact" differ between the two texts.
TEST(LabelTextTest, ModeComesAsStored) {
  EXPECT_EQ(runoqsl::labelLines(settingsFor(runoqsl::kSizeA), qsoRecord(1, "OH1A"), kUser)[1],
            "Confirming 2-way CW  contact");
  EXPECT_EQ(runoqsl::labelLines(settingsFor(runoqsl::kSizeA), qsoRecord(1, "OH1A", {.mode = "SSB"}),
                                kUser)[1],
            "Confirming 2-way SSB contact");
}

// The stored name 1G3 has three characters but prints as four, so the blank before the "m"
// disappears. Other bands pass through, as 160 does. Index 2 is the combined line of size A and
// index 4 the BAND line of size E.
TEST(LabelTextTest, BandOf1296IsWrittenInFull) {
  kalmo::QsoRecord q = qsoRecord(1, "OH1A", {.band = "1G3"});
  EXPECT_EQ(runoqsl::labelBandText(q.band), "1296");
  EXPECT_EQ(runoqsl::labelLines(settingsFor(runoqsl::kSizeA), q, kUser)[2],
            "21-10-01 at 1234Z on 1296m  RST 599");
  EXPECT_EQ(runoqsl::labelLines(settingsFor(runoqsl::kSizeE), q, kUser)[4], "BAND  : 1296m");
  EXPECT_EQ(runoqsl::labelBandText(qsoRecord(1, "OH1A", {.band = "160"}).band), "160");
}

TEST(LabelTextTest, DateTextIsDayMonthYear) {
  kalmo::QsoRecord q = qsoRecord(1, "OH1A");
  EXPECT_EQ(runoqsl::labelDateText(q.qsoDate), "21-10-01");
  // An empty date must give an empty text, not a pair of dashes with nothing between them.
  q.qsoDate = "";
  EXPECT_EQ(runoqsl::labelDateText(q.qsoDate), "");
}

// Font 0 is the standard one and font 1 the condensed one.
struct InitCase {
  int size, font;
  const char* codes;
};

class InitCodesTest : public ::testing::TestWithParam<InitCase> {};

// In ESC/P, ESC @ resets the printer, 0x0F switches condensed print on and 0x12 switches it off.
// The reset comes first, since it would undo a pitch chosen before it.
TEST_P(InitCodesTest, CondensedForSmallSizesOrTheCondensedFont) {
  const InitCase& c = GetParam();
  EXPECT_EQ(runoqsl::printerInitCodesFor(settingsFor(c.size, 8, c.font)), c.codes);
}

// The table covers the six sizes with both fonts. A and B, the labels 3.5 wide, are condensed
// whichever font is set; C to F follow the font, so C gives 0x12 with font 0 and 0x0F with font 1.
INSTANTIATE_TEST_SUITE_P(
    SizesAndFonts, InitCodesTest,
    ::testing::Values(
        InitCase{runoqsl::kSizeA, 0, "\x1B@\x0F"}, InitCase{runoqsl::kSizeA, 1, "\x1B@\x0F"},
        InitCase{runoqsl::kSizeB, 0, "\x1B@\x0F"}, InitCase{runoqsl::kSizeB, 1, "\x1B@\x0F"},
        InitCase{runoqsl::kSizeC, 0, "\x1B@\x12"}, InitCase{runoqsl::kSizeC, 1, "\x1B@\x0F"},
        InitCase{runoqsl::kSizeD, 0, "\x1B@\x12"}, InitCase{runoqsl::kSizeD, 1, "\x1B@\x0F"},
        InitCase{runoqsl::kSizeE, 0, "\x1B@\x12"}, InitCase{runoqsl::kSizeE, 1, "\x1B@\x0F"},
        InitCase{runoqsl::kSizeF, 0, "\x1B@\x12"}, InitCase{runoqsl::kSizeF, 1, "\x1B@\x0F"}));

// Here rows is the label's row setting and rows_ the text expected in the window. The size is a
// plain number, from 0 for A to 5 for F.
struct PreviewCase {
  const char* name;
  int size, rows, font;
  int x1, y1, x2, y2;
  const char* title;
  std::vector<std::string> rows_;
};

class PreviewLayoutTest : public ::testing::TestWithParam<PreviewCase> {};

// The preview is laid out apart from the printed text, so it has its own expectations: it adds
// blank rows at the top and may leave out those at the foot.
TEST_P(PreviewLayoutTest, WindowAndRows) {
  const PreviewCase& c = GetParam();
  runoqsl::PreviewLayout p =
      runoqsl::previewLayout(settingsFor(c.size, c.rows, c.font), qsoRecord(12, "OH2XYZ"), kUser);
  EXPECT_EQ(p.x1, c.x1);
  EXPECT_EQ(p.y1, c.y1);
  EXPECT_EQ(p.x2, c.x2);
  EXPECT_EQ(p.y2, c.y2);
  EXPECT_EQ(p.title, c.title);
  EXPECT_EQ(p.rows, c.rows_);
}

// Preview rows are indented by three blanks for every size, also those printed from the left edge.
// These strings are built from the ones above as the program starts, in the order of definition,
// so they must stay below them.
const std::string pTo = "   " + kTo, pConf = "   " + kConf, pLine3 = "   " + kLine3,
                  pRig = "   " + kRig, pAnt = "   " + kAnt, pRigAnt = "   " + kRigAnt,
                  pVy = "   " + kVy;

// For size F the window grows with the label: y2 - y1 is rows + 1, which leaves exactly the
// label's rows inside the frame. With 8 rows it runs from 8 to 17, with 13 from 6 to 20 and with
// 20 from 2 to 23, staying near the middle of the screen. The condensed case is wider, columns 10
// to 70 against 15 to 65. B and D show a blank row after the call that their printed labels do not
// have, so the two tables cannot share their lines.
INSTANTIATE_TEST_SUITE_P(
    AllSizes, PreviewLayoutTest,
    ::testing::Values(PreviewCase{"A",
                                  0,
                                  8,
                                  0,
                                  16,
                                  5,
                                  64,
                                  14,
                                  " V I E W   1 X 3.5 ",
                                  {"", pTo, pConf, pLine3, pRig, pAnt, pVy}},
                      PreviewCase{"B",
                                  1,
                                  8,
                                  0,
                                  16,
                                  5,
                                  64,
                                  18,
                                  " V I E W   1.5 X 3.5 ",
                                  {"", "", pTo, "", pConf, pLine3, pRig, pAnt, pVy, "", ""}},
                      PreviewCase{"C",
                                  2,
                                  8,
                                  0,
                                  10,
                                  5,
                                  70,
                                  14,
                                  " V I E W  1 X 4 ",
                                  {"", pTo, pConf, pLine3, pRigAnt, pVy, ""}},
                      PreviewCase{"D",
                                  3,
                                  8,
                                  0,
                                  10,
                                  5,
                                  70,
                                  18,
                                  " V I E W  1.5 X 4 ",
                                  {"", "", pTo, "", pConf, pLine3, pRig, pAnt, pVy, "", ""}},
                      PreviewCase{"E",
                                  4,
                                  8,
                                  0,
                                  10,
                                  5,
                                  70,
                                  22,
                                  " V I E W  2 X 4 ",
                                  {"", "", "", pTo, "", "   Confirming 2-way contact",
                                   "   DATE  : 21-10-01", "   TIME  : 1234Z", "   BAND  : 20 m",
                                   "   RS(T) : 599", "   MODE  : CW ", pRig, pAnt, pVy, ""}},
                      PreviewCase{"F8Standard",
                                  5,
                                  8,
                                  0,
                                  15,
                                  8,
                                  65,
                                  17,
                                  " USER DEFINED ",
                                  {"", pTo, pConf, pLine3, pRigAnt, pVy}},
                      PreviewCase{"F13Condensed",
                                  5,
                                  13,
                                  1,
                                  10,
                                  6,
                                  70,
                                  20,
                                  " USER DEFINED ",
                                  {"", "", "", pTo, "", pConf, pLine3, pRig, pAnt, pVy}},
                      PreviewCase{"F20Standard",
                                  5,
                                  20,
                                  0,
                                  15,
                                  2,
                                  65,
                                  23,
                                  " USER DEFINED ",
                                  {"", "", "", "", pTo, "", "   Confirming 2-way contact",
                                   "   DATE  : 21-10-01", "   TIME  : 1234Z", "   BAND  : 20 m",
                                   "   RS(T) : 599", "   MODE  : CW ", pRig, pAnt, pVy}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runoqsl_test
