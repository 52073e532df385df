// The geometry of a sheet of self-adhesive labels: the page, the grid of
// label places moved by the printer's offsets, and where the lines of one
// label go on its place, in a monospaced font of the size that fits them
// (the cards of sheet_card.h are the other layout). All lengths are in mm
// from the page's top-left corner.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labels/sheet_card.h"
#include "platform/label_sheet_surface.h"

namespace runoqsl {

struct SheetLayout {
  std::string name;  // "a4-3x7", ... or "custom"
  double pageWidth = 0, pageHeight = 0;
  int columns = 0, rows = 0;
  double labelWidth = 0, labelHeight = 0;
  double pitchX = 0, pitchY = 0;  // from one label's left (top) edge to the next one's
  double top = 0, left = 0;       // from the page's edge to the first label's
  // How far the printer puts everything right (down) of where it should be
  // drawn; may be negative.
  double offsetX = 0, offsetY = 0;
  int places() const { return columns * rows; }
};

// The sheets sold for QSL labels, by name; the first is the default.
constexpr std::string_view kDefaultSheetName = "a4-3x7";
const std::vector<SheetLayout>& namedSheetLayouts();
const SheetLayout* findNamedSheetLayout(std::string_view name);

// The page's paper by its PWG media name, as a print queue takes it:
// iso_a4_210x297mm, na_letter_8.5x11in, or custom_WxHmm_WxHmm for others.
std::string mediaName(const SheetLayout& layout);

// Why the layout cannot be printed (labels off the page or overlapping, an
// empty grid), or empty when it can.
std::string sheetLayoutProblem(const SheetLayout& layout);

struct SheetRect {
  double x = 0, y = 0, width = 0, height = 0;
};
// Place 0 is the top-left label; places run along a row, then down. The
// place is where it is drawn: the label's place moved by the offsets.
SheetRect labelPlace(const SheetLayout& layout, int place);

// Text keeps this far from its label's edges.
constexpr double kLabelPadding = 2.0;
// Text is never set larger than 12 pt.
constexpr double kMaxFontSize = 12 * 25.4 / 72;
// Baseline to baseline, in font sizes (at least the font's own height).
constexpr double kLineSpacing = 1.2;

struct PlacedLine {
  double x = 0, baseline = 0;
  std::string text;
};
struct PlacedLabel {
  double fontSize = 0;
  std::vector<PlacedLine> lines;  // the label's lines down to the last one with text
};

// The label's lines on a place: left-aligned at the padding, the block of
// lines centred in the height, in the largest size (up to kMaxFontSize) in
// which the longest line and all the lines fit inside the padding. Trailing
// empty lines (the paper feed of a continuous label) take no room; empty
// lines between text lines keep theirs.
PlacedLabel placeLabel(const SheetRect& place, const std::vector<std::string>& lines,
                       const platform::SheetFontMetrics& font);

// One label put on a sheet: its place, its card (or with the layouts of
// the label file, its lines) and the QSOs it is for.
struct SheetLabel {
  int place = 0;
  std::optional<Card> card;
  std::vector<std::string> lines;
  std::vector<int> qsos;
};
using SheetPage = std::vector<SheetLabel>;

// A calibration page of the layout, ended: the outlines of its labels, a
// millimetre scale along each of the page's edges (marks every mm, longer
// every 5 and numbered every 10), and a line saying how to read it; all of
// it moved by the offsets, as the labels are.
void drawCalibrationPage(platform::LabelSheetSurface& surface, const SheetLayout& layout);

// The font size of the cards of a page: the largest in which each fits.
double pageCardSize(const SheetLayout& layout, const SheetPage& page,
                    const platform::LabelSheetDrawing& fonts);

// Draws the pages, each ended, on the surface.
void drawSheetPages(platform::LabelSheetSurface& surface, const SheetLayout& layout,
                    const std::vector<SheetPage>& pages, const platform::LabelSheetDrawing& fonts);

}  // namespace runoqsl
