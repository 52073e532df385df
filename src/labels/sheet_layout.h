// The geometry of a sheet of self-adhesive labels: the page, the grid of
// label places, and where the lines of one label go on its place, in a
// monospaced font of the size that fits them. All lengths are in mm from the
// page's top-left corner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/label_sheet_surface.h"

namespace runoqsl {

struct SheetLayout {
  std::string name;  // "a4-3x7", ... or "custom"
  double pageWidth = 0, pageHeight = 0;
  int columns = 0, rows = 0;
  double labelWidth = 0, labelHeight = 0;
  double pitchX = 0, pitchY = 0;  // from one label's left (top) edge to the next one's
  double top = 0, left = 0;       // from the page's edge to the first label's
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
// Place 0 is the top-left label; places run along a row, then down.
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

// One label put on a sheet: its place, its lines and the QSO it is for.
struct SheetLabel {
  int place = 0;
  std::vector<std::string> lines;
  int qso = 0;
};
using SheetPage = std::vector<SheetLabel>;

// Draws the pages, each ended, on the surface.
void drawSheetPages(platform::LabelSheetSurface& surface, const SheetLayout& layout,
                    const std::vector<SheetPage>& pages, const platform::SheetFontMetrics& font);

}  // namespace runoqsl
