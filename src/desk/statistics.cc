#include "desk/statistics.h"

#include <algorithm>
#include <string>

#include "contest/totals.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/station_sync.h"
#include "record/band_mode.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace kalmo {
namespace {

constexpr platform::Rect kStatisticsPanel{62, 2, 80, 23};
constexpr uint8_t kPanelAttr = 0x3F;  // white on cyan
constexpr uint8_t kBandHighlightMask = 0x50;
constexpr int kBarWidth = 17;
constexpr int32_t kTicksPerHour = 65535;
// Operating minutes are counted with 1094 ticks, not the clock's 1092.
constexpr int32_t kTicksPerOperatingMinute = 1094;

const std::string kRule(17, '\xCD');

struct FixedText {
  int line, column;
  std::string_view text;
};

constexpr FixedText kFixedTexts[] = {
    {2, 6, "STATISTICS"},
    {4, 2, "BAN QSO MULT  POI"},
    {5, 2, "-----------------"},
    {12, 2, "-----------------"},
    {13, 2, "TOTAL"},
    {15, 2, "#QSO"},
    {16, 2, "#QSO/hour"},
    {18, 2, "SCORE"},
    {20, 3, "EFECT. WKD  TIME"},
};
constexpr int kRuleLines[] = {1, 3, 14, 17, 19, 22};

std::string operatingTimeText(int32_t ticks) {
  return text::rightJustified(ticks / kTicksPerHour, 2) + " HOUR " +
         text::rightJustified((ticks % kTicksPerHour) / kTicksPerOperatingMinute, 2) + " MIN";
}

// The plain QSO count until an hour of operating time is reached, then QSOs
// per operating hour.
std::string rateText(int loggedQsos, int32_t ticks) {
  if (ticks >= 65536)
    return text::formatReal(loggedQsos / (static_cast<double>(ticks) / kTicksPerHour), 5, 1);
  return text::rightJustified(loggedQsos, 5);
}

}  // namespace

void showStatistics(Logger& logger, int loggedQsos) {
  platform::Screen& screen = logger.platform.screen;
  ScoringState& scoring = logger.scoring;
  // A QSO on no band is on no band line, and not in #QSO either.
  const int qsoCount = stationQsoCount(logger, loggedQsos) - scoring.qsosOfNoBand;
  StatisticsState& stats = logger.stats;
  stats = scoreTotals(scoring);

  screen.setWindow(kStatisticsPanel);
  screen.setAttr(kPanelAttr);
  screen.clrScr();
  for (int line : kRuleLines) screen.writeAt(2, line, kRule, kPanelAttr);
  for (const FixedText& t : kFixedTexts) screen.writeAt(t.column, t.line, t.text, kPanelAttr);

  // The user timer ticks count the operating time, with the ticks held.
  int32_t ticks = 0;
  {
    Keyer::TicksHeld held(logger.keyer);
    ticks = logger.params.operatingTicks;
  }
  screen.writeAt(3, 21, operatingTimeText(ticks), kPanelAttr);

  for (Band band : kAllBands) {
    const int b = bandNumber(band);
    const int line = 5 + b;
    const int mults = scoring.filledMultSlots(band);
    scoring.multCountByBand[b] = static_cast<uint8_t>(mults);
    screen.writeAt(2, line, bandText(band), kPanelAttr);
    screen.writeAt(6, line, text::rightJustified(scoring.qsoCountByBand[b], 3), kPanelAttr);
    screen.writeAt(10, line, text::rightJustified(mults, 3), kPanelAttr);
    screen.writeAt(14, line, text::rightJustified(scoring.pointsByBand[b], 5), kPanelAttr);
    if (band == logger.desk.currentBand)
      logger.ui.toggleBar(2, line, kBarWidth, kBandHighlightMask);
  }

  // The rate counts qsoCount, not the entry line's index: a commit redraws the
  // panel before the entry line moves on, and its QSO counts already. A
  // station's rate is over the station's time: its QSOs from the first to
  // the last, when that is longer than this position's operating time.
  const int32_t rateTicks = static_cast<int32_t>(
      std::max<long>(ticks, stationMinutes(logger) * kTicksPerOperatingMinute));
  screen.writeAt(13, 16, rateText(qsoCount, rateTicks), kPanelAttr);
  screen.writeAt(
      10, 13,
      text::rightJustified(stats.totalMults, 3) + " " + text::rightJustified(stats.totalPoints, 5),
      kPanelAttr);
  screen.writeAt(11, 18, text::rightJustified(stats.claimedScore(), 7), kPanelAttr);
  screen.writeAt(14, 15, text::rightJustified(qsoCount, 4), kPanelAttr);
  selectLogWindow(logger);
}

}  // namespace kalmo
