// The layout made for sheets of labels: the call of the station worked
// large and bold first ("To radio" beside it), the QSOs with it as a small
// table in the monospaced face (date, UTC, band, mode, RST under a header
// row; the frequency in MHz where the logger knew it), the sender's greeting with the sender's call
// at the foot. The block is centred in its label, at least kCardMargin from its edges, and every
// label of a sheet has the same font size: the largest in which each of
// them fits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/label_sheet_surface.h"
#include "record/qso_record.h"

namespace runoqsl {

struct SheetRect;
struct OperatorData;

// What a card says: the call, one row a QSO, the greeting.
struct CardRow {
  std::string date, utc, band, mode, rst;
};
struct Card {
  std::string call;
  std::vector<CardRow> rows;
  std::string greeting;
};

// A QSO on a card: its record and the frequency it was worked on (0: not
// known).
struct CardQso {
  const kalmo::QsoRecord* record;
  uint64_t frequencyHz = 0;
};
// The card of these QSOs (all with the same station, in log order).
Card cardOf(const std::vector<CardQso>& qsos, const OperatorData& user);
// A QSO's row: the date as YYYY-MM-DD; in the BAND column the frequency in
// MHz to the kHz where it is known (14.025), else the band in metres (23cm
// for 1G3).
CardRow cardRowOf(const CardQso& qso);
// The table's header and rows as the monospaced face prints them.
std::string cardHeaderText();
std::string cardRowText(const CardRow& row);

// Text keeps this far from its label's edges, in mm.
constexpr double kCardMargin = 3.0;
// The call is this many times the size of the rest.
constexpr double kCallScale = 2.0;
// The rest is never set larger than 10 pt.
constexpr double kMaxCardFontSize = 10 * 25.4 / 72;

struct PlacedText {
  platform::SheetFace face;
  double x = 0, baseline = 0, size = 0;
  std::string text;
};

// The largest size (of the text but the call; up to kMaxCardFontSize) in
// which the card fits its place inside the margin.
double cardFontSize(const SheetRect& place, const Card& card,
                    const platform::LabelSheetDrawing& fonts);
// The card's texts on the place in that size, the block centred.
std::vector<PlacedText> placeCard(const SheetRect& place, const Card& card, double size,
                                  const platform::LabelSheetDrawing& fonts);

}  // namespace runoqsl
