/*
 * Turns a sheet's measurements into drawing positions in millimetres and sends the result to a
 * drawing surface. A layout is looked up or filled in, checked by sheetLayoutProblem, and then
 * split into places by labelPlace, on which both the cards and the monospaced lines are set.
 * drawSheetPages is where these meet: it settles one card size for a page, draws the labels in
 * turn and ends the page. Nothing is kept between calls except the fixed table of named sheets,
 * and finishing the surface is left to the caller.
 */
#include "labels/sheet_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace runoqsl {

namespace {

constexpr double kA4Width = 210, kA4Height = 297;
constexpr double kLetterWidth = 215.9, kLetterHeight = 279.4;
// Sheets are cut to a tenth of a millimetre; sums of their figures may miss
// the page's edge by a little more.
constexpr double kTolerance = 0.05;

}  // namespace

// The values follow the field order of SheetLayout, with top before left, and the offsets stay 0.
// For a4-3x7 the last column ends at 7.25 + 2 * 66.04 + 63.5 = 202.83 mm of 210. The table is
// built at the first call and lives until the program ends, so references and pointers into it
// stay valid.
const std::vector<SheetLayout>& namedSheetLayouts() {
  static const std::vector<SheetLayout> layouts = {
      // 21 labels of 63.5 x 38.1 mm, 2.5 mm apart across, none down.
      {"a4-3x7", kA4Width, kA4Height, 3, 7, 63.5, 38.1, 66.04, 38.1, 15.15, 7.25},
      // 24 labels of 63.5 x 33.9 mm.
      {"a4-3x8", kA4Width, kA4Height, 3, 8, 63.5, 33.9, 66.04, 33.9, 12.9, 7.25},
      // 14 labels of 99.1 x 38.1 mm.
      {"a4-2x7", kA4Width, kA4Height, 2, 7, 99.1, 38.1, 101.6, 38.1, 15.15, 4.65},
      // 30 labels of 2 5/8 x 1 inch on US Letter.
      {"letter-3x10", kLetterWidth, kLetterHeight, 3, 10, 66.675, 25.4, 69.85, 25.4, 12.7, 4.7625},
  };
  return layouts;
}

// Width and height are compared in that order, so an A4 page laid across is no match and becomes
// custom_297x210mm_297x210mm.
std::string mediaName(const SheetLayout& l) {
  auto is = [&](double width, double height) {
    return std::abs(l.pageWidth - width) < kTolerance &&
           std::abs(l.pageHeight - height) < kTolerance;
  };
  if (is(kA4Width, kA4Height)) return "iso_a4_210x297mm";
  if (is(kLetterWidth, kLetterHeight)) return "na_letter_8.5x11in";
  // Hundredths of a millimetre, without trailing zeros.
  auto mm = [](double v) {
    // The digits are padded to three so that one is left before the point: 0.05 mm gives 5, then
    // 005, then 0.05. For 100 mm, 100.00 loses its zeros only down to the point, which then goes
    // too.
    std::string text = std::to_string(std::lround(v * 100));
    text.insert(0, std::max<int>(0, 3 - static_cast<int>(text.size())), '0');
    text.insert(text.size() - 2, ".");
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  std::string size = mm(l.pageWidth) + "x" + mm(l.pageHeight) + "mm";
  return "custom_" + size + "_" + size;
}

// The name must match exactly, including case. The caller gets a pointer into the lasting table
// and must not free it; an unknown name gives null.
const SheetLayout* findNamedSheetLayout(std::string_view name) {
  for (const SheetLayout& l : namedSheetLayouts())
    if (l.name == name) return &l;
  return nullptr;
}

// Gives the first problem found. The offsets are left out on purpose of the sums: they move the
// drawing, while these checks are about where the labels lie on the paper.
std::string sheetLayoutProblem(const SheetLayout& l) {
  if (l.pageWidth <= 0 || l.pageHeight <= 0) return "the page has no size";
  if (l.columns < 1 || l.rows < 1) return "the sheet needs at least one column and one row";
  if (l.labelWidth <= 0 || l.labelHeight <= 0) return "the labels have no size";
  // Labels that touch are allowed, as in a4-3x7 with pitch and height both 38.1. The pitch is
  // tested even for a single column or row, so it has to be set there too.
  if (l.pitchX + kTolerance < l.labelWidth || l.pitchY + kTolerance < l.labelHeight)
    return "the pitch is smaller than the label, so labels overlap";
  if (l.top < 0 || l.left < 0) return "the labels run over the page's edge (a margin is negative)";
  if (l.left + (l.columns - 1) * l.pitchX + l.labelWidth > l.pageWidth + kTolerance)
    return "the labels run over the page's right edge";
  if (l.top + (l.rows - 1) * l.pitchY + l.labelHeight > l.pageHeight + kTolerance)
    return "the labels run over the page's bottom edge";
  return {};
}

// Needs at least one column. On a4-3x7, place 4 is column 1 of row 1, so without offsets it starts
// at x = 7.25 + 66.04 = 73.29 and y = 15.15 + 38.1 = 53.25. The place is not checked against the
// sheet.
SheetRect labelPlace(const SheetLayout& l, int place) {
  int column = place % l.columns, row = place / l.columns;
  return {l.left + l.offsetX + column * l.pitchX, l.top + l.offsetY + row * l.pitchY, l.labelWidth,
          l.labelHeight};
}

PlacedLabel placeLabel(const SheetRect& place, const std::vector<std::string>& lines,
                       const platform::SheetFontMetrics& font) {
  PlacedLabel label;
  size_t count = lines.size();
  while (count > 0 && lines[count - 1].empty()) --count;
  // A label without any text keeps font size 0 and no lines, so nothing is drawn for it.
  if (count == 0) return label;
  size_t longest = 0;
  for (size_t i = 0; i < count; ++i) longest = std::max(longest, lines[i].size());

  // The font's figures are for size 1, so heights and widths here are in font sizes until
  // multiplied by the size.
  double lineHeight = font.ascent + font.descent;
  double spacing = std::max(kLineSpacing, lineHeight);
  double width = place.width - 2 * kLabelPadding, height = place.height - 2 * kLabelPadding;
  // With 34.1 mm inside the padding, 8 lines and a font height of 1.16, the block is 1.16 + 7 *
  // 1.2 = 9.56 sizes high, which allows 34.1 / 9.56 = 3.57 mm.
  double byHeight = height / (lineHeight + (count - 1) * spacing);
  double byWidth = longest == 0 ? std::numeric_limits<double>::infinity()
                                : width / (static_cast<double>(longest) * font.advance);
  // A label smaller than twice the padding would give a negative size; it becomes 0.
  double size = std::max(0.0, std::min({kMaxFontSize, byHeight, byWidth}));

  double blockHeight = (lineHeight + (count - 1) * spacing) * size;
  double firstBaseline = place.y + kLabelPadding + (height - blockHeight) / 2 + font.ascent * size;
  label.fontSize = size;
  for (size_t i = 0; i < count; ++i)
    label.lines.push_back({place.x + kLabelPadding,
                           firstBaseline + static_cast<double>(i) * spacing * size, lines[i]});
  return label;
}

void drawCalibrationPage(platform::LabelSheetSurface& surface, const SheetLayout& l) {
  constexpr double kShort = 2, kMiddle = 4, kLong = 7;  // mark lengths, mm
  constexpr double kNumberSize = 2.5, kTextSize = 3.5;
  using platform::SheetFace;
  // labelPlace has already added the offsets, whereas the scales and the text below add dx and dy
  // themselves.
  for (int place = 0; place < l.places(); ++place) {
    SheetRect r = labelPlace(l, place);
    surface.drawOutline(r.x, r.y, r.width, r.height);
  }
  double dx = l.offsetX, dy = l.offsetY, w = l.pageWidth, h = l.pageHeight;
  // The scale stops at the last whole millimetre, 215 on a page 215.9 wide. The marks of the
  // opposite edge are measured from the page's real size, not from that last mark.
  for (int mm = 0; mm <= static_cast<int>(w); ++mm) {
    double length = mm % 10 == 0 ? kLong : mm % 5 == 0 ? kMiddle : kShort;
    surface.drawLine(dx + mm, dy, dx + mm, dy + length);
    surface.drawLine(dx + mm, dy + h, dx + mm, dy + h - length);
    if (mm % 10 == 0 && mm > 0)
      surface.drawText(SheetFace::kSans, dx + mm + 0.5, dy + kLong + kNumberSize, kNumberSize,
                       std::to_string(mm));
  }
  for (int mm = 0; mm <= static_cast<int>(h); ++mm) {
    double length = mm % 10 == 0 ? kLong : mm % 5 == 0 ? kMiddle : kShort;
    surface.drawLine(dx, dy + mm, dx + length, dy + mm);
    surface.drawLine(dx + w, dy + mm, dx + w - length, dy + mm);
    if (mm % 10 == 0 && mm > 0)
      surface.drawText(SheetFace::kSans, dx + kLong + 0.5, dy + mm + kNumberSize / 2, kNumberSize,
                       std::to_string(mm));
  }
  const std::string lines[] = {
      "Sheet " + l.name + ": lay this page on a sheet of labels against the light.",
      "From the paper's left (top) edge to the 10 mm mark should be 10 mm; so much more",
      "is so much to take off labels.sheet.offset-x (offset-y), so much less to add.",
  };
  for (size_t i = 0; i < 3; ++i)
    surface.drawText(SheetFace::kSans, dx + 20,
                     dy + h / 2 + static_cast<double>(i) * 1.5 * kTextSize, kTextSize, lines[i]);
  surface.endPage();
}

// The card with the least room for its text sets the size for its whole page, so that the cards
// look alike. A page without cards gives the largest size, which its lines do not use.
double pageCardSize(const SheetLayout& layout, const SheetPage& page,
                    const platform::LabelSheetDrawing& fonts) {
  double size = kMaxCardFontSize;
  for (const SheetLabel& label : page)
    if (label.card)
      size = std::min(size, cardFontSize(labelPlace(layout, label.place), *label.card, fonts));
  return size;
}

void drawSheetPages(platform::LabelSheetSurface& surface, const SheetLayout& layout,
                    const std::vector<SheetPage>& pages, const platform::LabelSheetDrawing& fonts) {
  platform::SheetFontMetrics mono = fonts.fontMetrics(platform::SheetFace::kMonospace);
  for (const SheetPage& page : pages) {
    double cardSize = pageCardSize(layout, page, fonts);
    for (const SheetLabel& label : page) {
      SheetRect place = labelPlace(layout, label.place);
      if (label.card) {
        for (const PlacedText& t : placeCard(place, *label.card, cardSize, fonts))
          surface.drawText(t.face, t.x, t.baseline, t.size, t.text);
        continue;
      }
      PlacedLabel placed = placeLabel(place, label.lines, mono);
      // Empty lines need no drawing: their height is already in the baselines of the lines after
      // them.
      for (const PlacedLine& line : placed.lines)
        if (!line.text.empty())
          surface.drawText(platform::SheetFace::kMonospace, line.x, line.baseline, placed.fontSize,
                           line.text);
    }
    surface.endPage();
  }
}

}  // namespace runoqsl
