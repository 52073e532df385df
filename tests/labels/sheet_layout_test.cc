// The geometry of label sheets on numbers: the named sheets, the places, the
// font size that fits a label and where its lines go; and the sheet keys of
// the configuration.
#include "labels/sheet_layout.h"

#include <gtest/gtest.h>

#include "labels/sheet_config.h"
#include "platform/config.h"
#include "support/recording_sheet_drawing.h"

namespace runoqsl_test {
namespace {

using runoqsl::SheetLayout;
using runoqsl::SheetRect;

constexpr double kEps = 1e-6;

// The expected side of the test below, kept apart from the program's own table. A sheet added to
// namedSheetLayouts() needs a row here too, since the sizes are compared.
struct NamedSheet {
  std::string_view name;
  double pageWidth, pageHeight;
  int columns, rows;
  double labelWidth, labelHeight;
};

// The sheets as sold: page, grid and label size; the margins follow from
// the sheet being symmetric.
constexpr NamedSheet kNamedSheets[] = {
    {"a4-3x7", 210, 297, 3, 7, 63.5, 38.1},
    {"a4-3x8", 210, 297, 3, 8, 63.5, 33.9},
    {"a4-2x7", 210, 297, 2, 7, 99.1, 38.1},
    {"letter-3x10", 215.9, 279.4, 3, 10, 66.675, 25.4},
};

TEST(SheetLayout, NamedSheetsAreTheSheetsSoldAndSitSymmetricallyOnThePage) {
  ASSERT_EQ(runoqsl::namedSheetLayouts().size(), std::size(kNamedSheets));
  for (const NamedSheet& n : kNamedSheets) {
    SCOPED_TRACE(n.name);
    const SheetLayout* l = runoqsl::findNamedSheetLayout(n.name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(runoqsl::sheetLayoutProblem(*l), "");
    EXPECT_EQ(l->pageWidth, n.pageWidth);
    EXPECT_EQ(l->pageHeight, n.pageHeight);
    // The count alone would accept 7 x 3 for 3 x 7. The place of index n.columns, checked at the
    // end of the loop, has to lie on the second row and so settles the grid.
    EXPECT_EQ(l->places(), n.columns * n.rows);
    EXPECT_EQ(l->labelWidth, n.labelWidth);
    EXPECT_EQ(l->labelHeight, n.labelHeight);
    SheetRect first = runoqsl::labelPlace(*l, 0);
    SheetRect last = runoqsl::labelPlace(*l, l->places() - 1);
    // The 0.1 mm is for margins that differ slightly: on a4-3x7 the left one is 7.25 and the right
    // one 210 - (7.25 + 2 * 66.04 + 63.5) = 7.17, which kEps would fail.
    EXPECT_NEAR(first.x, n.pageWidth - (last.x + last.width), 0.1) << "left and right margin";
    EXPECT_NEAR(first.y, n.pageHeight - (last.y + last.height), 0.1) << "top and bottom margin";
    // Labels of a row touch or have a gap, never overlap.
    if (n.columns > 1) {
      EXPECT_GE(runoqsl::labelPlace(*l, 1).x, first.x + first.width - kEps);
    }
    // Index n.columns is the first label of the second row. On a4-3x7 it starts at 15.15 + 38.1,
    // exactly where the first row ends, so the slack keeps touching labels from failing by a
    // rounding error.
    EXPECT_GE(runoqsl::labelPlace(*l, n.columns).y, first.y + first.height - kEps);
  }
  EXPECT_EQ(runoqsl::findNamedSheetLayout("a4-4x10"), nullptr);
}

TEST(SheetLayout, PlacesRunAlongARowThenDown) {
  const SheetLayout& l = *runoqsl::findNamedSheetLayout("a4-3x7");
  SheetRect p4 = runoqsl::labelPlace(l, 4);  // second row, middle
  EXPECT_NEAR(p4.x, 7.25 + 66.04, kEps);
  EXPECT_NEAR(p4.y, 15.15 + 38.1, kEps);
  SheetRect p20 = runoqsl::labelPlace(l, 20);
  EXPECT_NEAR(p20.x, 7.25 + 2 * 66.04, kEps);
  EXPECT_NEAR(p20.y, 15.15 + 6 * 38.1, kEps);
}

TEST(SheetLayout, ProblemsOfAGeometry) {
  SheetLayout good{"custom", 210, 297, 2, 2, 100, 100, 100, 100, 10, 5};
  EXPECT_EQ(runoqsl::sheetLayoutProblem(good), "");
  struct Case {
    // A pointer to member lets each case change one double field of a fresh copy of the good
    // geometry, so the reported problem has a single cause: with left at 11 the labels end at 11 +
    // 100 + 100 = 211 on a 210 mm page, with top at 98 they end at 298 on 297.
    double SheetLayout::*field;
    double value;
    std::string_view problem;
  } cases[] = {
      {&SheetLayout::pitchX, 99, "overlap"},  {&SheetLayout::left, 11, "right edge"},
      {&SheetLayout::top, 98, "bottom edge"}, {&SheetLayout::labelHeight, 0, "no size"},
      {&SheetLayout::top, -1, "negative"},
  };
  for (const Case& c : cases) {
    SheetLayout l = good;
    l.*c.field = c.value;
    EXPECT_NE(runoqsl::sheetLayoutProblem(l).find(c.problem), std::string::npos) << c.problem;
  }
  SheetLayout noColumns = good;
  noColumns.columns = 0;
  EXPECT_NE(runoqsl::sheetLayoutProblem(noColumns), "");
}

// The lines of a placed label stay inside the padding of their place.
void expectInside(const runoqsl::PlacedLabel& p, const SheetRect& r,
                  const platform::SheetFontMetrics& f) {
  // Font metrics are multiples of the font size, and the width of a text is taken as size() times
  // one advance, which holds for a font of equal widths and one-byte characters. An empty list of
  // lines passes without a check, so the callers assert the number of lines first.
  for (const runoqsl::PlacedLine& line : p.lines) {
    EXPECT_GE(line.x, r.x + runoqsl::kLabelPadding - kEps);
    EXPECT_LE(line.x + line.text.size() * f.advance * p.fontSize,
              r.x + r.width - runoqsl::kLabelPadding + kEps)
        << line.text;
    EXPECT_GE(line.baseline - f.ascent * p.fontSize, r.y + runoqsl::kLabelPadding - kEps);
    EXPECT_LE(line.baseline + f.descent * p.fontSize,
              r.y + r.height - runoqsl::kLabelPadding + kEps);
  }
}

TEST(PlaceLabel, TheLongestLineSetsTheSizeOnANarrowLabel) {
  platform::SheetFontMetrics font{0.6, 0.8, 0.2};
  SheetRect r{10, 20, 63.5, 38.1};
  std::vector<std::string> lines = {
      "To radio :      OH2BH", "21-10-01 at 1234Z on 20 m  RST 599", "", "Vy 73", "", ""};
  runoqsl::PlacedLabel p = runoqsl::placeLabel(r, lines, font);
  ASSERT_EQ(p.lines.size(), 4u) << "trailing empty lines take no room";
  // Two limits compete for the size: 34 characters need 34 * 0.6 = 20.4 sizes across 63.5 mm less
  // the padding, while the four lines need less than 5 sizes of 38.1 mm. The width gives the
  // smaller font.
  EXPECT_NEAR(34 * 0.6 * p.fontSize, 63.5 - 2 * runoqsl::kLabelPadding, kEps)
      << "the 34 characters fill the width";
  expectInside(p, r, font);
  for (size_t i = 0; i < p.lines.size(); ++i) {
    EXPECT_EQ(p.lines[i].text, lines[i]);
    EXPECT_DOUBLE_EQ(p.lines[i].x, 10 + runoqsl::kLabelPadding);
    EXPECT_NEAR(p.lines[i].baseline - p.lines[0].baseline, i * runoqsl::kLineSpacing * p.fontSize,
                kEps)
        << "the empty third line keeps its room";
  }
  double blockTop = p.lines[0].baseline - 0.8 * p.fontSize;
  double blockBottom = p.lines.back().baseline + 0.2 * p.fontSize;
  EXPECT_NEAR(blockTop - r.y, r.y + r.height - blockBottom, kEps) << "centred in the height";
}

TEST(PlaceLabel, ManyLinesOnALowLabelAreSetSmallEnoughToFit) {
  platform::SheetFontMetrics font{0.6, 0.95, 0.3};  // taller than its spacing
  // Here the height decides: 11 lines at 1.25 sizes need 13.75 sizes of a low label, while the 14
  // characters of a line need 8.4 sizes of a much larger width.
  SheetRect r{0, 0, 66.675, 25.4};
  std::vector<std::string> lines(11, "RIG :  IC-7300");
  runoqsl::PlacedLabel p = runoqsl::placeLabel(r, lines, font);
  ASSERT_EQ(p.lines.size(), 11u);
  // The font is 1.25 sizes high, more than 1.2: lines are 1.25 sizes apart.
  EXPECT_NEAR(p.lines[1].baseline - p.lines[0].baseline, 1.25 * p.fontSize, kEps);
  EXPECT_NEAR(
      p.lines.back().baseline + 0.3 * p.fontSize - (p.lines[0].baseline - 0.95 * p.fontSize),
      25.4 - 2 * runoqsl::kLabelPadding, kEps)
      << "the block fills the height";
  expectInside(p, r, font);
}

TEST(PlaceLabel, ShortTextIsNoLargerThanTwelvePoints) {
  platform::SheetFontMetrics font{0.6, 0.8, 0.2};
  SheetRect r{0, 0, 99.1, 38.1};
  // Five characters take 3 sizes of 99.1 mm and the one line takes 1 size of 38.1 mm, so both
  // limits would allow far larger type and the cap decides.
  runoqsl::PlacedLabel p = runoqsl::placeLabel(r, {"Vy 73"}, font);
  EXPECT_DOUBLE_EQ(p.fontSize, runoqsl::kMaxFontSize);
  EXPECT_TRUE(runoqsl::placeLabel(r, {"", ""}, font).lines.empty());
}

TEST(CalibrationPage, OutlinesAndAMillimetreScaleMovedByTheOffsets) {
  SheetLayout l = *runoqsl::findNamedSheetLayout("a4-3x7");
  l.offsetX = 1.5, l.offsetY = -2;
  testing_support::RecordingSheetDrawing drawing;
  std::unique_ptr<platform::LabelSheetSurface> pdf = drawing.startPdf(l.pageWidth, l.pageHeight);
  runoqsl::drawCalibrationPage(*pdf, l);
  pdf->finish();
  const testing_support::RecordedDocument& doc = *drawing.documents[0];
  ASSERT_EQ(doc.outlines.size(), 21u);
  EXPECT_DOUBLE_EQ(doc.outlines[20].x, 7.25 + 2 * 66.04 + 1.5);
  EXPECT_DOUBLE_EQ(doc.outlines[20].y, 15.15 + 6 * 38.1 - 2);
  ASSERT_EQ(doc.lines.size(), 2 * 211u + 2 * 298u) << "a mark every mm of every edge";
  struct Mark {
    size_t index;
    double x1, y1, x2, y2;
  } marks[] = {
      {0, 1.5, -2, 1.5, 5},                // 0 mm on the top edge: long
      {2 * 5, 6.5, -2, 6.5, 2},            // 5 mm: middle
      {2 * 7 + 1, 8.5, 295, 8.5, 293},     // 7 mm on the bottom edge: short
      {2 * 211 + 2 * 10, 1.5, 8, 8.5, 8},  // 10 mm on the left edge
  };
  for (const Mark& m : marks) {
    const testing_support::DrawnLine& d = doc.lines[m.index];
    EXPECT_DOUBLE_EQ(d.x1, m.x1) << m.index;
    EXPECT_DOUBLE_EQ(d.y1, m.y1) << m.index;
    EXPECT_DOUBLE_EQ(d.x2, m.x2) << m.index;
    EXPECT_DOUBLE_EQ(d.y2, m.y2) << m.index;
  }
  ASSERT_EQ(doc.pages.size(), 1u);
  std::vector<std::string> numbers;
  // The page may carry other text, so the texts made up of digits are picked out. They are 10 to
  // 210 across and 10 to 290 down, 21 + 29; the corner has no 0, as the first number shows.
  for (const testing_support::DrawnText& t : doc.pages[0])
    if (t.text.find_first_not_of("0123456789") == std::string::npos) numbers.push_back(t.text);
  EXPECT_EQ(numbers.size(), 21u + 29u) << "every 10 mm across and down";
  EXPECT_EQ(numbers.front(), "10");
}

// ---- The configuration --------------------------------------------------

platform::Config configOf(std::string_view text) {
  platform::Config c;
  c.parse(text, "test.conf");
  return c;
}

TEST(SheetConfig, WithoutTheKeysTheMarksAreKeptAndNoSheetIsOffered) {
  // A key for another printer must not offer a sheet. Marks are kept by default, and that is
  // enough for batch() to be true without a sheet.
  runoqsl::LabelOptions o = runoqsl::labelOptionsFrom(configOf("printer.lpt1 = cups:X\n"));
  EXPECT_FALSE(o.sheet);
  EXPECT_TRUE(o.keepMarks);
  EXPECT_TRUE(o.batch());
  for (std::string_view forTheRun : {"labels.marks = run\n", "labels.marks = none\n"}) {
    runoqsl::LabelOptions run = runoqsl::labelOptionsFrom(configOf(forTheRun));
    EXPECT_FALSE(run.keepMarks) << forTheRun;
    EXPECT_FALSE(run.batch()) << forTheRun;
  }
}

TEST(SheetConfig, OffsetsMoveANamedSheetAndTheCardsHaveTheirKeys) {
  runoqsl::LabelOptions o = runoqsl::labelOptionsFrom(
      configOf("labels.sheet = a4-3x7\nlabels.sheet.offset-x = -1.5\nlabels.sheet.offset-y = 2\n"
               "labels.sheet.qsos-per-label = 3\nlabels.sheet.font = DejaVu Serif\n"));
  ASSERT_TRUE(o.sheet);
  const SheetLayout& l = o.sheet->layout;
  EXPECT_EQ(l.offsetX, -1.5);
  EXPECT_EQ(l.offsetY, 2);
  // labelPlace() adds the offsets itself: 7.25 - 1.5 = 5.75 and 15.15 + 2 = 17.15. Code that draws
  // at these places must not add them again.
  SheetRect first = runoqsl::labelPlace(l, 0);
  EXPECT_DOUBLE_EQ(first.x, 7.25 - 1.5);
  EXPECT_DOUBLE_EQ(first.y, 15.15 + 2);
  EXPECT_TRUE(o.sheet->cards) << "the default layout";
  EXPECT_EQ(o.sheet->qsosPerLabel, 3);
  EXPECT_EQ(o.sheet->font, "DejaVu Serif");
  // There is no labels.sheet key here: one of the keys below it is enough to turn the sheet on,
  // with defaults for the rest, such as the font.
  runoqsl::LabelOptions lines =
      runoqsl::labelOptionsFrom(configOf("labels.sheet.layout = lines\n"));
  ASSERT_TRUE(lines.sheet) << "a sheet key offers the sheet";
  EXPECT_FALSE(lines.sheet->cards);
  EXPECT_EQ(lines.sheet->font, "DejaVu Sans");
}

TEST(SheetConfig, MediaNamesOfThePages) {
  // The two standard pages have fixed names. Another size becomes a custom name that gives the
  // measures twice, without trailing zeros: 100 and not 100.0, but 152.45 in full.
  struct Case {
    double width, height;
    std::string_view media;
  } cases[] = {
      {210, 297, "iso_a4_210x297mm"},
      {215.9, 279.4, "na_letter_8.5x11in"},
      {100, 150, "custom_100x150mm_100x150mm"},
      {101.6, 152.45, "custom_101.6x152.45mm_101.6x152.45mm"},
  };
  for (const Case& c : cases) {
    SheetLayout l;
    l.pageWidth = c.width, l.pageHeight = c.height;
    EXPECT_EQ(runoqsl::mediaName(l), c.media);
  }
}

TEST(SheetConfig, NamedAndCustomSheetsAndWhereTheyGo) {
  // 29 is the largest skip on 3 x 10 = 30 places: it leaves one label.
  runoqsl::LabelOptions named =
      runoqsl::labelOptionsFrom(configOf("labels.sheet = letter-3x10\nlabels.sheet.skip = 29\n"));
  ASSERT_TRUE(named.sheet);
  EXPECT_EQ(named.sheet->layout.name, "letter-3x10");
  EXPECT_EQ(named.sheet->skip, 29);
  EXPECT_TRUE(named.sheet->toFile) << "file is the default";
  EXPECT_EQ(named.sheet->queueName, "");

  runoqsl::LabelOptions both =
      runoqsl::labelOptionsFrom(configOf("printer.sheet = cups:Sheets, file\n"));
  ASSERT_TRUE(both.sheet);
  EXPECT_EQ(both.sheet->layout.name, "a4-3x7");
  EXPECT_TRUE(both.sheet->toFile);
  EXPECT_EQ(both.sheet->queueName, "Sheets");

  // pitch-y and left are absent, so they are worked out: the pitch becomes the label height 50.8,
  // and the left margin is half of what one pitch and the last label leave, (215.9 - 104.8 -
  // 101.6) / 2 = 4.75. A printer.sheet that names just a queue turns the file off.
  runoqsl::LabelOptions custom = runoqsl::labelOptionsFrom(
      configOf("labels.sheet = custom\nlabels.sheet.page = letter\nlabels.sheet.columns = 2\n"
               "labels.sheet.rows = 5\nlabels.sheet.label-width = 101.6\n"
               "labels.sheet.label-height = 50.8\nlabels.sheet.pitch-x = 104.8\n"
               "labels.sheet.top = 12.7\nprinter.sheet = cups:Q\n"));
  ASSERT_TRUE(custom.sheet);
  const SheetLayout& l = custom.sheet->layout;
  EXPECT_EQ(l.name, "custom");
  EXPECT_EQ(l.pageWidth, 215.9);
  EXPECT_EQ(l.places(), 10);
  EXPECT_EQ(l.pitchX, 104.8);
  EXPECT_EQ(l.pitchY, 50.8) << "no pitch: the labels touch";
  EXPECT_EQ(l.top, 12.7);
  EXPECT_NEAR(l.left, (215.9 - 104.8 - 101.6) / 2, kEps) << "no margin: centred";
  EXPECT_FALSE(custom.sheet->toFile);

  runoqsl::LabelOptions sized = runoqsl::labelOptionsFrom(
      configOf("labels.sheet = custom\nlabels.sheet.page = 100x150\nlabels.sheet.columns = 1\n"
               "labels.sheet.rows = 1\nlabels.sheet.label-width = 90\n"
               "labels.sheet.label-height = 140\n"));
  EXPECT_EQ(sized.sheet->layout.pageHeight, 150);
}

TEST(SheetConfig, KeysThatCannotBeUsedAreNamed) {
  // The second string is a piece the error message must contain, so that the user learns which key
  // to change. Skip 21 is refused because the default sheet has 21 places, and four labels of 60
  // mm need 240 mm, more than an A4 or letter page has.
  struct Case {
    std::string_view text, named;
  } cases[] = {
      {"labels.sheet = a4-4x10\n", "labels.sheet"},
      {"labels.sheet = a4-3x7\nlabels.sheet.rows = 8\n", "labels.sheet.rows needs"},
      {"labels.sheet.columns = 3\n", "labels.sheet.columns needs"},
      {"labels.sheet.skip = 21\n", "labels.sheet.skip"},
      {"labels.sheet.skip = -1\n", "labels.sheet.skip"},
      {"labels.sheet = custom\nlabels.sheet.rows = 2\nlabels.sheet.label-width = 50\n"
       "labels.sheet.label-height = 20\n",
       "labels.sheet.columns is needed"},
      {"labels.sheet = custom\nlabels.sheet.columns = 4\nlabels.sheet.rows = 2\n"
       "labels.sheet.label-width = 60\nlabels.sheet.label-height = 20\n",
       "edge (a margin is negative)"},
      {"labels.sheet = custom\nlabels.sheet.columns = 1\nlabels.sheet.rows = 1\n"
       "labels.sheet.label-width = 6O\nlabels.sheet.label-height = 20\n",
       "labels.sheet.label-width: \"6O\""},
      {"labels.sheet = custom\nlabels.sheet.page = a5\n", "labels.sheet.page"},
      {"printer.sheet = /dev/usb/lp0\n", "printer.sheet"},
      {"printer.sheet = cups:\n", "printer.sheet"},
      {"printer.sheet = cups:A,cups:B\n", "printer.sheet"},
      {"labels.marks = yes\n", "labels.marks"},
      {"labels.sheet.offset-x = 25\n",
       "labels.sheet.offset-x: \"25\" is not a length in mm from -20"},
      {"labels.sheet.offset-y = 1,5\n", "labels.sheet.offset-y"},
      {"labels.sheet.layout = fancy\n", "labels.sheet.layout"},
      {"labels.sheet.qsos-per-label = 6\n", "labels.sheet.qsos-per-label"},
      {"labels.sheet.qsos-per-label = 0\n", "labels.sheet.qsos-per-label"},
  };
  for (const Case& c : cases) {
    // ADD_FAILURE() records the failure and lets the loop go on with the next case. An exception
    // of another type is not caught here and fails the whole test.
    try {
      runoqsl::labelOptionsFrom(configOf(c.text));
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const platform::ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace runoqsl_test
