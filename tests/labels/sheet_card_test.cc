// The card layout of the label sheets: what a card says, its table's rows,
// where its texts go on a place, one size for a sheet, and which QSOs share
// a label.
#include "labels/sheet_card.h"

#include <gtest/gtest.h>

#include "labels/label_printer.h"
#include "labels/sheet_layout.h"
#include "labels/sheet_output.h"
#include "support/qso_builder.h"
#include "support/recording_sheet_drawing.h"

namespace runoqsl_test {
namespace {

using platform::SheetFace;
using runoqsl::SheetRect;
using testing_support::qsoRecord;

const runoqsl::OperatorData kUser{"SM5ABC", "IC-7300", "DIPOLE", "Olle"};

// Dates are stored as day, month and two-digit year: "211001" is 21 October 2001, while year 95
// falls in 1995 and 26 in 2026. A frequency of 0 means the band is shown; any other is shown in
// MHz to the kHz in the band's place, so 3'525'499 reads 3.525. A date or time of the wrong length
// is passed on unchanged, and a record with no fields gives an empty row without padding.
TEST(CardRow, TheTableSaysDateFrequencyOrBandModeAndReportPlainly) {
  struct Case {
    std::string date, time, band, mode, rst;
    uint64_t hz;
    std::string row;
  } cases[] = {
      {"211001", "1234", "20 ", "CW ", "599", 0, "2001-10-21  1234  20m       CW    599"},
      {"150395", "0007", "160", "SSB", "59 ", 0, "1995-03-15  0007  160m      SSB   59"},
      {"010126", "2359", "1G3", "CW ", "599", 0, "2026-01-01  2359  23cm      CW    599"},
      {"211001", "1234", "20 ", "CW ", "599", 14'025'000, "2001-10-21  1234  14.025    CW    599"},
      {"211001", "1234", "80 ", "CW ", "599", 3'525'499, "2001-10-21  1234  3.525     CW    599"},
      {"211001", "1234", "1G3", "CW ", "599", 1'296'200'000,
       "2001-10-21  1234  1296.200  CW    599"},
      {"", "", "", "", "", 0, ""},
      {"3110", "12", "40 ", "CW ", "5", 0, "3110        12    40m       CW    5"},  // as stored
  };
  for (const Case& c : cases) {
    kalmo::QsoRecord q = qsoRecord(1, "OH2BH");
    q.qsoDate = c.date, q.qsoTime = c.time, q.band = c.band, q.mode = c.mode, q.rstSent = c.rst;
    // The card row is built from a pointer to q, which lives to the end of this pass of the loop.
    EXPECT_EQ(runoqsl::cardRowText(runoqsl::cardRowOf({&q, c.hz})), c.row) << c.date << " " << c.hz;
  }
  EXPECT_EQ(runoqsl::cardHeaderText(), "DATE        UTC   BAND      MODE  RST");
}

TEST(Card, TheCallTheRowsInLogOrderAndTheGreeting) {
  kalmo::QsoRecord a = qsoRecord(3, "OH2BH"), b = qsoRecord(9, "OH2BH");
  // No frequency is given with either QSO, so the rows show the band, with the stored "40 " turned
  // into "40m".
  b.band = "40 ";
  runoqsl::Card card = runoqsl::cardOf({{&a}, {&b}}, kUser);
  EXPECT_EQ(card.call, "OH2BH");
  ASSERT_EQ(card.rows.size(), 2u);
  EXPECT_EQ(card.rows[1].band, "40m");
  EXPECT_EQ(card.greeting, "Vy 73 & GL de Olle - SM5ABC");
}

// The texts' extents as the recording drawing measures them.
struct Extent {
  double left, right, top, bottom;
};
// Widths and font metrics are for size 1 and are scaled by the text's size. y grows downwards:
// with a baseline at 20, size 10 and an ascent of 0.7, the top is at 13.
Extent extentOf(const runoqsl::PlacedText& t, const platform::LabelSheetDrawing& fonts) {
  platform::SheetFontMetrics m = fonts.fontMetrics(t.face);
  return {t.x, t.x + fonts.textWidth(t.face, t.text) * t.size, t.baseline - m.ascent * t.size,
          t.baseline + m.descent * t.size};
}

TEST(PlaceCard, TheBlockIsCentredAtLeastTheMarginFromEveryEdge) {
  testing_support::RecordingSheetDrawing fonts;
  kalmo::QsoRecord a = qsoRecord(1, "OH2BH"), b = qsoRecord(2, "OH2BH");
  // The first and third places do not start at 0, which catches a layout that forgets the place's
  // own origin. The last is narrow and tall, so there the width limits the size.
  for (const SheetRect& place : {SheetRect{10, 20, 63.5, 38.1}, SheetRect{0, 0, 66.675, 25.4},
                                 SheetRect{5, 5, 99.1, 38.1}, SheetRect{0, 0, 30, 80}}) {
    for (const runoqsl::Card& card :
         {runoqsl::cardOf({{&a}}, kUser), runoqsl::cardOf({{&a}, {&b}}, kUser)}) {
      double size = runoqsl::cardFontSize(place, card, fonts);
      std::vector<runoqsl::PlacedText> texts = runoqsl::placeCard(place, card, size, fonts);
      // The four texts besides the rows are "To radio", the call, the table's header and the
      // greeting.
      ASSERT_EQ(texts.size(), 4 + card.rows.size());
      EXPECT_EQ(texts[0].text, "To radio");
      EXPECT_EQ(texts[1].face, SheetFace::kSansBold);
      EXPECT_DOUBLE_EQ(texts[1].size, runoqsl::kCallScale * size) << "the call, large";
      EXPECT_EQ(texts[2].face, SheetFace::kMonospace);
      // Starts inside out, so the first text sets all four sides.
      Extent block{1e9, -1e9, 1e9, -1e9};
      for (const runoqsl::PlacedText& t : texts) {
        Extent e = extentOf(t, fonts);
        block = {std::min(block.left, e.left), std::max(block.right, e.right),
                 std::min(block.top, e.top), std::max(block.bottom, e.bottom)};
      }
      // Where the place limits the size, the block can reach exactly to the margin, and rounding
      // may carry it a hair beyond.
      const double eps = 1e-9;
      EXPECT_GE(block.left, place.x + runoqsl::kCardMargin - eps);
      EXPECT_LE(block.right, place.x + place.width - runoqsl::kCardMargin + eps);
      EXPECT_GE(block.top, place.y + runoqsl::kCardMargin - eps);
      EXPECT_LE(block.bottom, place.y + place.height - runoqsl::kCardMargin + eps);
      // Centred means equal gaps on opposite sides: a place at x 10 with width 63.5 ends at 73.5,
      // so a block starting at 14 must end at 69.5.
      EXPECT_NEAR(block.left - place.x, place.x + place.width - block.right, 1e-6);
      EXPECT_NEAR(block.top - place.y, place.y + place.height - block.bottom, 1e-6);
      EXPECT_LE(size, runoqsl::kMaxCardFontSize);
    }
  }
}

// A CW label and an SSB label, a short call and a long one: one size for
// every card of the sheet, the largest in which each fits.
TEST(PageCardSize, EveryCardOfASheetHasOneSize) {
  testing_support::RecordingSheetDrawing fonts;
  const runoqsl::SheetLayout& layout = *runoqsl::findNamedSheetLayout("letter-3x10");
  kalmo::QsoRecord cw = qsoRecord(1, "K1A"), ssb = qsoRecord(2, "OH2BHABCD/MM12");
  ssb.mode = "SSB", ssb.rstSent = "59";
  // The first number of an entry is its place on the sheet, the same 0 and 1 that labelPlace is
  // asked for below.
  runoqsl::SheetPage page = {{0, runoqsl::cardOf({{&cw}}, kUser), {}, {1}},
                             {1, runoqsl::cardOf({{&ssb}}, kUser), {}, {2}}};
  double size = runoqsl::pageCardSize(layout, page, fonts);
  double cwAlone = runoqsl::cardFontSize(runoqsl::labelPlace(layout, 0), *page[0].card, fonts);
  double ssbAlone = runoqsl::cardFontSize(runoqsl::labelPlace(layout, 1), *page[1].card, fonts);
  EXPECT_LT(ssbAlone, cwAlone) << "the long call needs the smaller size";
  // The page's size is the smallest of its cards' own sizes; a larger one would push the long call
  // past the margin.
  EXPECT_DOUBLE_EQ(size, ssbAlone);

  std::unique_ptr<platform::LabelSheetSurface> surface = fonts.startPdf(0, 0);
  runoqsl::drawSheetPages(*surface, layout, {page}, fonts);
  // The drawing must use that one size too, and not fit each card again. The call, in bold, is
  // kCallScale times as large; all other texts have the size itself.
  for (const testing_support::DrawnText& t : fonts.documents[0]->pages[0])
    EXPECT_DOUBLE_EQ(t.size, t.face == SheetFace::kSansBold ? runoqsl::kCallScale * size : size)
        << t.text;
}

// QSOs are given by their number in the log, counted from 1, and labels come in the order of their
// first QSO. With two per label, 1 and 3 fill a label, so 4 opens a new one for OH2BH, which 7
// joins: {1,3}, {2,5}, {4,7}, {6}. Of the selection {2,4,7} the QSOs 1 and 3 stay out, though they
// are with the same station as 4 and 7. An empty selection gives no labels.
TEST(LabelGroups, UpToNQsosOfOneStationInLogOrder) {
  std::vector<kalmo::QsoRecord> log;
  for (std::string call : {"OH2BH", "SM5A", "OH2BH", "OH2BH", "SM5A", "K1A", "OH2BH"})
    log.push_back(qsoRecord(static_cast<int>(log.size()) + 1, call));
  struct Case {
    std::vector<int> qsos;
    int perLabel;
    std::vector<std::vector<int>> labels;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6, 7}, 1, {{1}, {2}, {3}, {4}, {5}, {6}, {7}}},
      {{1, 2, 3, 4, 5, 6, 7}, 2, {{1, 3}, {2, 5}, {4, 7}, {6}}},
      {{1, 2, 3, 4, 5, 6, 7}, 5, {{1, 3, 4, 7}, {2, 5}, {6}}},
      {{2, 4, 7}, 3, {{2}, {4, 7}}},
      {{}, 3, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(runoqsl::labelGroups(log, c.qsos, c.perLabel), c.labels) << c.perLabel;
}

}  // namespace
}  // namespace runoqsl_test
