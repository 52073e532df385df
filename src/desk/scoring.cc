#include "desk/scoring.h"

#include <string>

#include "contest/station_scoring.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/station_sync.h"
#include "keyer/cw_messages.h"
#include "record/band_mode.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr uint32_t kUnlistedMessageMs = 700;
constexpr int kUnlistedMessageRow = 20, kUnlistedMessageColumn = 20;
constexpr size_t kUnlistedMessageMax = 40;
constexpr uint8_t kNeededMark = 0x01;
constexpr uint8_t kDupeLineAttr = 0x1C;    // light red on blue
constexpr uint8_t kWorkedLineAttr = 0x1F;  // white on blue
constexpr int kWorkedLineColumn = 6;
constexpr uint8_t kProgressTitleAttr = 11, kProgressFrameAttr = 12;

// The pop-up window of the rescoring and the multiplier hand-over, placed
// just below the line under the cursor.
void openProgressWindow(Logger& logger, std::string_view title) {
  int row = logger.desk.logRow + 8;
  logger.ui.openWindow(26, row, 41, row + 2, title, kProgressTitleAttr, kProgressFrameAttr);
  logger.platform.screen.clrScr();
}

void showProgress(Logger& logger, int done) {
  platform::Screen& screen = logger.platform.screen;
  double percent = static_cast<double>(done) / logger.log.nextFreeIndex * 100;
  screen.gotoXY(2, 1);
  screen.write("<-- " + text::formatReal(percent, 5, 1) + " %");
}

// Writes text (the mark or three blanks) blinking in the MULT column of the
// line under the cursor, outside the open progress window, then opens it again.
void showMultOutsideWindow(Logger& logger, std::string_view title, std::string_view text) {
  platform::Screen& screen = logger.platform.screen;
  logger.ui.closeWindow();
  screen.setTextColor(kBlinkWhite);
  screen.gotoXY(log_column::kMult, logger.desk.logRow);
  screen.write(text);
  screen.setTextColor(15);
  openProgressWindow(logger, title);
}

// The worked-before line of an earlier QSO with the station: this
// position's with its number, another position's with that position's name.
std::string workedBeforeLine(const QsoRecord& r, std::string_view otherPosition) {
  std::string date = r.qsoDate.str();
  date.resize(6, ' ');
  return (otherPosition.empty() ? text::rightJustified(r.qsoNumber.str(), 4)
                                : text::paddedRight(otherPosition, 6)) +
         " " + date.substr(0, 2) + "-" + date.substr(2, 2) + "-" + date.substr(4, 2) + "  " +
         r.qsoTime.str() + " " + r.call.str() + " " + r.rstReceived.str() + " " +
         r.numberReceived.str() + " " + r.mode.str() + " " + std::to_string(r.points) + " " +
         r.newMultiplier.str();
}

}  // namespace

int classifyCall(Logger& logger, std::string_view call, std::optional<Band> band,
                 bool showMessage) {
  CallClass c = classify(logger.scoring, logger.params.location, call, band);
  logger.scoring.currentMult = c.mult;
  if (c.mult.empty() && showMessage) {
    std::string message =
        ("  " + std::string(call) + " -  unvalid QSO !").substr(0, kUnlistedMessageMax);
    int x2 = static_cast<int>(message.size()) + kUnlistedMessageColumn + 2;
    showMessageLine(logger, kUnlistedMessageColumn, x2, kUnlistedMessageRow, message);
    logger.ui.waitMilliseconds(kUnlistedMessageMs);
    selectLogWindow(logger);
  }
  return c.points;
}

bool showWorkedBefore(Logger& logger, std::string_view call, std::string_view bandText) {
  platform::Screen& screen = logger.platform.screen;
  ScoringState& scoring = logger.scoring;
  selectBandPanel(logger);
  for (Band band : kAllBands) {
    if (band == Band::k160) continue;  // 160 m has no label on the panel
    const int b = bandNumber(band);
    std::string label = " " + std::string(kalmo::bandText(band));
    label.resize(4, ' ');
    if (scoring.multNeededOnBand[b]) label += static_cast<char>(kNeededMark);
    screen.writeAt(1, b, label, kBandPanelAttr);
  }
  std::string station = normaliseCall(call);
  bool dupe = false;
  auto check = [&](const QsoRecord& r, std::string_view otherPosition) {
    if (normaliseCall(r.call.str()) != station) return;
    bool sameBand = r.band == bandText;
    if (sameBand && !dupe) sendDupeNotice(logger.keyer, logger.params.cwMessages[9]);
    dupe = dupe || sameBand;
    const std::optional<Band> band = bandFromText(r.band.str());
    if (!band) return;  // a band this log cannot show
    const int line = bandNumber(*band);
    // The line shows this QSO alone, also after a longer earlier one.
    screen.fillAt(kWorkedLineColumn, line, kBandPanel.width() - kWorkedLineColumn + 1, ' ',
                  kBandPanelAttr);
    screen.writeAt(kWorkedLineColumn, line, workedBeforeLine(r, otherPosition),
                   sameBand ? kDupeLineAttr : kWorkedLineAttr);
  };
  if (logger.station.active()) {
    // The whole station in time order: each band line ends with the latest.
    for (const StationQso& q :
         stationQsos(logger.log, logger.station.link->position(), logger.station.others))
      if (!q.own || q.index < logger.log.currentIndex)
        check(*q.record, q.own ? std::string_view() : q.position);
  } else {
    for (int i = 1; i < logger.log.currentIndex; ++i) check(logger.log[i], {});
  }
  selectLogWindow(logger);
  if (dupe) screen.writeAt(log_column::kCall, logger.desk.logRow, call, kDupeCallAttr);
  return dupe;
}

void rescoreLog(Logger& logger, int index) {
  static constexpr std::string_view kTitle = "UPDATE LOG";
  LogTable& log = logger.log;
  if (logger.desk.isDupe) log[index].points = 0;
  openProgressWindow(logger, kTitle);
  rescoreLog(logger.scoring, log, logger.params.location, [&](int j, bool isNew) {
    showProgress(logger, j);
    if (j == log.currentIndex)
      showMultOutsideWindow(logger, kTitle, isNew ? log[j].newMultiplier.str() : "   ");
  });
  logger.ui.closeWindow();
  recountStation(logger);
}

void moveMultiplier(Logger& logger, int index, std::string_view multText,
                    std::string_view bandText) {
  openProgressWindow(logger, "MULT.CHECK");
  moveMultiplier(logger.scoring, logger.log, logger.params.location, index, multText, bandText,
                 [&](int i) { showProgress(logger, i); });
  logger.ui.closeWindow();
}

}  // namespace kalmo
