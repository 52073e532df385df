/*
 * Turns a group of QSOs into the text of one label and sets that text on its place on the sheet.
 * cardOf makes the strings, cardFontSize finds the largest size at which they fit a place, and
 * placeCard gives each string its position at a size handed in. Both of the latter measure through
 * frameOf, which works in units of the font size, so a measure times the size is a length in mm.
 * placeCard does not check the fit, so its size must not exceed what cardFontSize gives for that
 * place and card.
 */
#include "labels/sheet_card.h"

#include <algorithm>

#include "labels/label_printer.h"
#include "labels/sheet_layout.h"

namespace runoqsl {

namespace {

using platform::SheetFace;

constexpr std::string_view kToRadio = "To radio ";
// Between the call and the table, and the table and the greeting, in sizes.
constexpr double kGap = 0.5;
// Baseline to baseline in the table, in sizes (at least the face's height).
constexpr double kRowSpacing = 1.2;

// The table's columns: their headers and widths, two blanks apart.
struct Column {
  std::string_view header;
  size_t width;
};
// Widths count characters: 10 holds 2024-05-01 and 8 holds 1296.200. A full line is 29 characters
// of cells and four gaps of two, 37 in all.
constexpr Column kColumns[] = {{"DATE", 10}, {"UTC", 4}, {"BAND", 8}, {"MODE", 4}, {"RST", 3}};

// Cuts each cell to its column and pads all but the last, so the columns line up only in a face of
// fixed width.
std::string tableLine(const std::string_view (&cells)[5]) {
  std::string line;
  for (size_t i = 0; i < 5; ++i) {
    std::string cell(cells[i].substr(0, kColumns[i].width));
    if (i + 1 < 5) cell.resize(kColumns[i].width + 2, ' ');
    line += cell;
  }
  // Trailing blanks would widen the measured text when the last cells are empty. On a line of
  // blanks alone the search gives npos, npos + 1 wraps to 0, and the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// A string of blanks alone comes back empty: the first erase then runs to the end, and the second
// starts at 0.
std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The card's measures in units of the size: where each line's baseline
// lies below the block's top, and the block's width and height.
struct CardFrame {
  double callBaseline, headerBaseline, rowSpacing, greetingBaseline;
  double toRadioWidth;
  double width, height;
};

CardFrame frameOf(const Card& card, const platform::LabelSheetDrawing& fonts) {
  platform::SheetFontMetrics bold = fonts.fontMetrics(SheetFace::kSansBold);
  platform::SheetFontMetrics sans = fonts.fontMetrics(SheetFace::kSans);
  platform::SheetFontMetrics mono = fonts.fontMetrics(SheetFace::kMonospace);
  CardFrame f{};
  f.rowSpacing = std::max(kRowSpacing, mono.ascent + mono.descent);
  // "To radio" and the call stand on one baseline, so the taller of the two sets the height of the
  // first line.
  f.callBaseline = std::max(bold.ascent * kCallScale, sans.ascent);
  f.headerBaseline = f.callBaseline + bold.descent * kCallScale + kGap + mono.ascent;
  // Row n lies n spacings below the header; without rows this is the header's own baseline.
  double lastRow = f.headerBaseline + static_cast<double>(card.rows.size()) * f.rowSpacing;
  f.greetingBaseline = lastRow + mono.descent + kGap + sans.ascent;
  f.height = f.greetingBaseline + sans.descent;
  // Measured with its trailing blank, which makes the gap before the call.
  f.toRadioWidth = fonts.textWidth(SheetFace::kSans, kToRadio);
  f.width = f.toRadioWidth + kCallScale * fonts.textWidth(SheetFace::kSansBold, card.call);
  f.width = std::max(f.width, fonts.textWidth(SheetFace::kMonospace, cardHeaderText()));
  for (const CardRow& row : card.rows)
    f.width = std::max(f.width, fonts.textWidth(SheetFace::kMonospace, cardRowText(row)));
  f.width = std::max(f.width, fonts.textWidth(SheetFace::kSans, card.greeting));
  return f;
}

}  // namespace

// The frequency in MHz to the kHz: 14.025, 1296.200.
std::string megahertz(uint64_t hz) {
  // Rounds to the nearest kHz, halves up: 14025499 Hz gives 14.025 and 14025500 Hz gives 14.026.
  uint64_t khz = (hz + 500) / 1000;
  // The remainder loses its leading zeros, so they are put back: 7005 kHz leaves "5", which
  // becomes 7.005.
  std::string fraction = std::to_string(khz % 1000);
  return std::to_string(khz / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

CardRow cardRowOf(const CardQso& qso) {
  const kalmo::QsoRecord& q = *qso.record;
  CardRow row;
  std::string d = q.qsoDate.str();
  // Six digits are read as day, month, year: 010524 has year 24, month 05 and day 01. The digit
  // test also keeps std::stoi from throwing; a date of another form is shown as it stands, less
  // its outer blanks.
  if (d.size() == 6 && d.find_first_not_of("0123456789") == std::string::npos) {
    int year = kalmo::storedCentury(std::stoi(d.substr(4, 2))) + std::stoi(d.substr(4, 2));
    row.date = std::to_string(year) + "-" + d.substr(2, 2) + "-" + d.substr(0, 2);
  } else {
    row.date = trimmed(d);
  }
  row.utc = q.qsoTime.str();
  std::string band = trimmed(q.band.str());
  // A known frequency wins over the band. Otherwise "20" becomes "20m", and an empty band stays
  // empty rather than a lone "m".
  if (qso.frequencyHz > 0)
    row.band = megahertz(qso.frequencyHz);
  else
    row.band = band == "1G3" ? "23cm" : band.empty() ? "" : band + "m";
  row.mode = trimmed(q.mode.str());
  row.rst = trimmed(q.rstSent.str());
  return row;
}

Card cardOf(const std::vector<CardQso>& qsos, const OperatorData& user) {
  Card card;
  // Only the first QSO supplies the call, so a group of mixed stations would be printed under the
  // first one's call. An empty group leaves the call empty.
  if (!qsos.empty()) card.call = qsos.front().record->call.str();
  for (const CardQso& q : qsos) card.rows.push_back(cardRowOf(q));
  card.greeting = "Vy 73 & GL de " + user.userName + " - " + user.userCall;
  return card;
}

std::string cardHeaderText() {
  const std::string_view cells[5] = {kColumns[0].header, kColumns[1].header, kColumns[2].header,
                                     kColumns[3].header, kColumns[4].header};
  return tableLine(cells);
}

std::string cardRowText(const CardRow& row) {
  const std::string_view cells[5] = {row.date, row.utc, row.band, row.mode, row.rst};
  return tableLine(cells);
}

double cardFontSize(const SheetRect& place, const Card& card,
                    const platform::LabelSheetDrawing& fonts) {
  CardFrame f = frameOf(card, fonts);
  double width = place.width - 2 * kCardMargin, height = place.height - 2 * kCardMargin;
  // The tighter direction decides. A place of 63.5 x 38.1 mm leaves 57.5 x 32.1 inside the
  // margins; a frame 20 wide and 8 high allows 2.875 and about 4.01, so the size is 2.875, below
  // the cap of about 3.53. A place narrower or lower than two margins gives 0, not a negative
  // size.
  return std::max(0.0, std::min({kMaxCardFontSize, width / f.width, height / f.height}));
}

std::vector<PlacedText> placeCard(const SheetRect& place, const Card& card, double size,
                                  const platform::LabelSheetDrawing& fonts) {
  CardFrame f = frameOf(card, fonts);
  double left = place.x + (place.width - f.width * size) / 2;
  double top = place.y + (place.height - f.height * size) / 2;
  std::vector<PlacedText> texts;
  double call = top + f.callBaseline * size;
  // The eight characters leave out the trailing blank; its width still counts in toRadioWidth,
  // where the call starts.
  texts.push_back({SheetFace::kSans, left, call, size, std::string(kToRadio.substr(0, 8))});
  texts.push_back(
      {SheetFace::kSansBold, left + f.toRadioWidth * size, call, kCallScale * size, card.call});
  double baseline = top + f.headerBaseline * size;
  texts.push_back({SheetFace::kMonospace, left, baseline, size, cardHeaderText()});
  for (const CardRow& row : card.rows) {
    // Stepped before the row is placed, as baseline still holds the header's position on the first
    // pass.
    baseline += f.rowSpacing * size;
    texts.push_back({SheetFace::kMonospace, left, baseline, size, cardRowText(row)});
  }
  texts.push_back({SheetFace::kSans, left, top + f.greetingBaseline * size, size, card.greeting});
  return texts;
}

}  // namespace runoqsl
