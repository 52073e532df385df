#include "desk/scoring.h"

#include <algorithm>
#include <utility>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "keyer/cw_messages.h"
#include "record/band_mode.h"
#include "text/numbers.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr int kKeyLength = 3;
constexpr size_t kMaxCallLength = 14;
constexpr uint32_t kUnlistedMessageMs = 700;
constexpr int kUnlistedMessageRow = 20, kUnlistedMessageColumn = 20;
constexpr size_t kUnlistedMessageMax = 40;
constexpr uint8_t kNeededMark = 0x01;
constexpr uint8_t kDupeLineAttr = 0x1C;    // light red on blue
constexpr uint8_t kWorkedLineAttr = 0x1F;  // white on blue
constexpr int kWorkedLineColumn = 6;
constexpr uint8_t kProgressTitleAttr = 11, kProgressFrameAttr = 12;

bool isLowBand(std::optional<Band> band) {
  return band == Band::k160 || band == Band::k80 || band == Band::k40;
}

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

// The worked-before line of an earlier QSO with the station.
std::string workedBeforeLine(const QsoRecord& r) {
  std::string date = r.qsoDate.str();
  date.resize(6, ' ');
  return text::rightJustified(r.qsoNumber.str(), 4) + " " + date.substr(0, 2) + "-" +
         date.substr(2, 2) + "-" + date.substr(4, 2) + "  " + r.qsoTime.str() + " " + r.call.str() +
         " " + r.rstReceived.str() + " " + r.numberReceived.str() + " " + r.mode.str() + " " +
         std::to_string(r.points) + " " + r.newMultiplier.str();
}

}  // namespace

void ScoringState::clearCounters() {
  qsoCountByBand.fill(0);
  pointsByBand.fill(0);
  multCountByBand.fill(0);
  for (auto& band : workedMults) band.fill(std::string());
  multNeededOnBand.fill(false);
  qsosOfNoBand = 0;
}

int ScoringState::filledMultSlots(Band band) const {
  const auto& slots = workedMults[bandNumber(band)];
  return static_cast<int>(std::find(slots.begin(), slots.end(), std::string()) - slots.begin());
}

int32_t ScoringState::pointsTotal() const {
  int32_t sum = 0;
  for (int b = 1; b <= kBands; ++b) sum += pointsByBand[b];
  return sum;
}

int32_t ScoringState::multsTotal() const {
  int32_t sum = 0;
  for (Band band : kAllBands) sum += filledMultSlots(band);
  return sum;
}

CallClass classify(const ScoringState& scoring, Location location, std::string_view call,
                   std::optional<Band> band) {
  std::string key = text::removeChar(call, ' ').substr(0, kKeyLength);
  if (key.size() == kKeyLength && key[2] == '/') key[2] = '0';
  for (const PrefixEntry& entry : scoring.prefixTable) {
    if (entry.prefix != key) continue;
    int points = !band ? 0 : (location == Location::kDx && isLowBand(band)) ? 3 : 1;
    return {entry.area + key.substr(2, 1), points};
  }
  return {};
}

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

std::string normaliseCall(std::string_view call) {
  std::string s(call.substr(0, kMaxCallLength));
  for (size_t pos = s.size(); pos >= 2; --pos) {
    if (s[pos - 1] != '/') continue;
    if (pos <= 4)
      s.erase(pos - 1, 1);
    else
      s.erase(pos - 1);
  }
  return s;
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
  for (int i = 1; i < logger.log.currentIndex; ++i) {
    const QsoRecord& r = logger.log[i];
    if (normaliseCall(r.call.str()) != station) continue;
    bool sameBand = r.band == bandText;
    if (sameBand && !dupe) sendDupeNotice(logger.keyer, logger.params.cwMessages[9]);
    dupe = dupe || sameBand;
    const std::optional<Band> band = bandFromText(r.band.str());
    if (!band) continue;  // a band this log cannot show
    const int line = bandNumber(*band);
    // The line shows this QSO alone, also after a longer earlier one.
    screen.fillAt(kWorkedLineColumn, line, kBandPanel.width() - kWorkedLineColumn + 1, ' ',
                  kBandPanelAttr);
    screen.writeAt(kWorkedLineColumn, line, workedBeforeLine(r),
                   sameBand ? kDupeLineAttr : kWorkedLineAttr);
  }
  selectLogWindow(logger);
  if (dupe) screen.writeAt(log_column::kCall, logger.desk.logRow, call, kDupeCallAttr);
  return dupe;
}

void markNeededBands(Logger& logger, std::string_view multText) {
  ScoringState& scoring = logger.scoring;
  scoring.multNeededOnBand.fill(true);
  for (Band band : kAllBands) {
    if (band == Band::k160) continue;  // 160 m stays marked needed
    const int b = bandNumber(band);
    const auto& slots = scoring.workedMults[b];
    if (std::find(slots.begin(), slots.end(), multText) != slots.end())
      scoring.multNeededOnBand[b] = false;
  }
}

bool isNewMult(Logger& logger, int index, bool registering) {
  QsoRecord& r = logger.log[index];
  ScoringState& scoring = logger.scoring;
  if (r.isWiped()) return false;
  const std::optional<Band> band = bandFromText(r.band.str());
  if (!band) return false;
  const int b = bandNumber(*band);
  auto& slots = scoring.workedMults[b];
  int j = 0;
  while (j < ScoringState::kMultSlots && slots[j] != scoring.currentMult && !slots[j].empty()) ++j;
  // Not new when it is worked already, empty (it equals the first empty
  // slot), or when the band's slots are all taken.
  if (j == ScoringState::kMultSlots || slots[j] == scoring.currentMult) return false;
  if (registering) {
    scoring.multCountByBand[b] += 1;
    slots[j] = scoring.currentMult;
    r.newMultiplier = scoring.currentMult;
  }
  return true;
}

bool WorkedStations::noteIsDupe(const QsoRecord& r) {
  // The station's length first, so that no call and band run into another
  // pair's (a damaged record's texts may hold any byte).
  const std::string station = normaliseCall(r.call.str());
  std::string key(1, static_cast<char>(station.size()));
  key += station;
  key += r.band.str();
  return !seen_.insert(std::move(key)).second;
}

void countLoggedQso(Logger& logger, int index, bool isDupe) {
  QsoRecord& r = logger.log[index];
  ScoringState& scoring = logger.scoring;
  const std::optional<Band> band = bandFromText(r.band.str());
  const int points = classifyCall(logger, r.call.str(), band, false);
  r.points = static_cast<uint8_t>(isDupe ? 0 : points);
  if (!band) {  // a band text of no table: nothing to count it on
    scoring.qsosOfNoBand += 1;
    return;
  }
  const int b = bandNumber(*band);
  scoring.qsoCountByBand[b] += 1;
  isNewMult(logger, index, true);
  scoring.pointsByBand[b] += r.points;
}

void rescoreLog(Logger& logger, int index) {
  static constexpr std::string_view kTitle = "UPDATE LOG";
  LogTable& log = logger.log;
  ScoringState& scoring = logger.scoring;
  if (logger.desk.isDupe) log[index].points = 0;
  scoring.clearCounters();
  openProgressWindow(logger, kTitle);
  for (int j = 1; j < log.nextFreeIndex; ++j) {
    showProgress(logger, j);
    QsoRecord& r = log[j];
    bool underCursor = j == log.currentIndex;
    const std::optional<Band> band = bandFromText(r.band.str());
    if (r.isWiped() || !band) {
      if (!r.isWiped()) scoring.qsosOfNoBand += 1;
      r.newMultiplier = "";
      if (underCursor) showMultOutsideWindow(logger, kTitle, "   ");
      continue;
    }
    const int b = bandNumber(*band);
    scoring.qsoCountByBand[b] += 1;
    scoring.pointsByBand[b] += r.points;
    classifyCall(logger, r.call.str(), band, false);
    bool isNew = isNewMult(logger, j, true);
    if (!isNew) r.newMultiplier = "";
    if (underCursor) showMultOutsideWindow(logger, kTitle, isNew ? scoring.currentMult : "   ");
  }
  logger.ui.closeWindow();
}

void moveMultiplier(Logger& logger, int index, std::string_view multText,
                    std::string_view bandText) {
  LogTable& log = logger.log;
  openProgressWindow(logger, "MULT.CHECK");
  for (int i = 1; i < log.nextFreeIndex; ++i) {
    if (i == index) continue;
    showProgress(logger, i);
    QsoRecord& r = log[i];
    if (r.band != bandText) continue;
    CallClass c =
        classify(logger.scoring, logger.params.location, r.call.str(), bandFromText(r.band.str()));
    if (c.mult == multText && !r.isWiped()) {
      r.newMultiplier = c.mult;
      break;
    }
  }
  log[index].newMultiplier = "";
  logger.ui.closeWindow();
}

}  // namespace kalmo
