#include "desk/band_map_window.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

#include "desk/band_map.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "desk/station_band_map.h"
#include "platform/keyboard.h"
#include "spots/spot_line.h"
#include "text/strings.h"

namespace kalmo {
namespace {

// The window over the log screen, in absolute cells.
constexpr int kX1 = 2, kY1 = 2, kX2 = 43, kY2 = 24;
constexpr int kInnerLines = kY2 - kY1 - 1;
constexpr int kSpotLines = kInnerLines - 1;  // the last line explains the colours
constexpr uint8_t kWindowAttr = 0x07;
constexpr uint8_t kTitleAttr = 0x0B, kFrameAttr = 0x0B;
constexpr uint8_t kRadioAttr = 0x0E;     // yellow: the radio's frequency
constexpr uint8_t kPositionAttr = 0x0F;  // white: another position of the station

uint8_t classAttr(SpotClass c) {
  switch (c) {
    case SpotClass::kMultiplier:
      return 0x0C;  // light red
    case SpotClass::kPoints:
      return 0x0A;  // light green
    case SpotClass::kDupe:
      return 0x08;  // dark grey
    case SpotClass::kNoCount:
      break;
  }
  return 0x03;  // cyan
}

int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string kilohertz(int64_t hz) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld.%lld", static_cast<long long>(hz / 1000),
                static_cast<long long>(hz % 1000 / 100));
  return text;
}

std::optional<int64_t> radioHz(const Logger& logger) {
  if (logger.platform.rig == nullptr) return std::nullopt;
  return logger.platform.rig->state().frequencyHz;
}

std::vector<BandMapRow> bandRows(const Logger& logger, std::optional<Band> band) {
  const StationQsoWalk walk = [&logger](const std::function<void(const QsoRecord&)>& note) {
    for (int i = 1; i < logger.log.nextFreeIndex; ++i) note(logger.log[i]);
    for (const auto& [position, qsos] : logger.station.others.positions())
      for (size_t k = 1; k < qsos.size(); ++k)
        if (qsos[k].known) note(qsos[k].record);
  };
  return logger.bandMap.rows(band, logger.scoring, logger.params.location, walk);
}

// One line of the map: frequency, call, minutes since the last report and
// the number of spotters when more than one.
std::string spotLine(const BandMapRow& row, bool withBand, int64_t now) {
  const Spot& s = *row.spot;
  std::string line = withBand ? std::string(bandText(row.band)) + " " : std::string();
  line += text::rightJustified(kilohertz(s.frequencyHz), 7) + " " + text::paddedRight(s.call, 14);
  line += text::rightJustified(std::to_string((now - s.lastSeconds) / 60), 3) + "'";
  if (s.spotters.size() > 1) line += " x" + std::to_string(s.spotters.size());
  return line;
}

void drawWindow(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  BandMapScreen& view = logger.bandMapScreen;
  view.shownTableVersion = logger.bandMap.table().version();
  view.shownRigVersion = logger.platform.rig ? logger.platform.rig->state().version : 0;
  view.shownTunesVersion = logger.bandMap.tunes.version();
  const std::optional<Band> band =
      view.allBands ? std::nullopt : std::optional<Band>(logger.desk.currentBand);
  const std::vector<BandMapRow> rows = bandRows(logger, band);
  std::optional<int64_t> radio = radioHz(logger);
  if (radio && bandOfFrequency(*radio) != band) radio.reset();
  const int64_t now = nowSeconds();
  // The lines: the spots by frequency, the radio's frequency among them.
  struct Line {
    std::string text;
    uint8_t attr;
  };
  std::vector<Line> lines;
  size_t radioLine = 0;
  bool radioPlaced = !radio || view.allBands;
  // The radio's line before the first line above its frequency.
  auto placeRadioBelow = [&](int64_t hz) {
    if (radioPlaced || hz <= *radio) return;
    radioLine = lines.size();
    lines.push_back({">" + text::rightJustified(kilohertz(*radio), 6) + " RADIO", kRadioAttr});
    radioPlaced = true;
  };
  // The station's other positions among the spots, each where its radio is.
  const std::vector<ShownTune> tunes = stationTunes(logger, band);
  auto tune = tunes.begin();
  auto placeTunesUpTo = [&](int64_t hz) {
    for (; tune != tunes.end() && tune->frequencyHz <= hz; ++tune) {
      placeRadioBelow(tune->frequencyHz);
      const std::string bandPart =
          view.allBands ? std::string(bandText(*bandOfFrequency(tune->frequencyHz))) + " " : "";
      lines.push_back({bandPart + tuneLine(*tune), kPositionAttr});
    }
  };
  for (const BandMapRow& row : rows) {
    placeTunesUpTo(row.spot->frequencyHz);
    placeRadioBelow(row.spot->frequencyHz);
    lines.push_back({spotLine(row, view.allBands, now), classAttr(row.spotClass)});
  }
  placeTunesUpTo(std::numeric_limits<int64_t>::max());
  placeRadioBelow(std::numeric_limits<int64_t>::max());
  // More lines than the window holds: the radio's line stays in the middle.
  size_t first = 0;
  if (lines.size() > static_cast<size_t>(kSpotLines) && radio && !view.allBands)
    first = std::min(radioLine > kSpotLines / 2 ? radioLine - kSpotLines / 2 : 0,
                     lines.size() - kSpotLines);
  screen.clrScr();
  if (lines.empty()) screen.writeAt(2, 1, "NO SPOTS", kWindowAttr);
  for (int i = 0; i < kSpotLines && first + i < lines.size(); ++i)
    screen.writeAt(1, i + 1, lines[first + i].text, lines[first + i].attr);
  int x = 1;
  for (const auto& [label, attr] : {std::pair{"MULT", classAttr(SpotClass::kMultiplier)},
                                    std::pair{"POINTS", classAttr(SpotClass::kPoints)},
                                    std::pair{"DUPE", classAttr(SpotClass::kDupe)},
                                    std::pair{"NO COUNT", classAttr(SpotClass::kNoCount)},
                                    std::pair{view.allBands ? "A:BAND" : "A:ALL", kWindowAttr}}) {
    screen.writeAt(x, kInnerLines, label, attr);
    x += static_cast<int>(std::string_view(label).size()) + 1;
  }
}

std::string windowTitle(const Logger& logger) {
  if (logger.bandMapScreen.allBands) return " BAND MAP ALL BANDS ";
  std::string band(bandText(logger.desk.currentBand));
  while (!band.empty() && band.back() == ' ') band.pop_back();
  return " BAND MAP " + band + " M ";
}

}  // namespace

void startSpots(Logger& logger) {
  logger.bandMap.start(logger.params.stationCall,
                       [&keyboard = logger.platform.keyboard] { keyboard.wake(); });
}

void pollSpots(Logger& logger) {
  takeStationBandMap(logger);
  if (!logger.bandMap.hasSources() && !logger.station.active()) return;
  const std::vector<std::string> status = logger.bandMap.takeEvents(nowSeconds());
  tellStationBandMap(logger);
  platform::Screen& screen = logger.platform.screen;
  BandMapScreen& view = logger.bandMapScreen;
  if (view.windowOpen) {
    const uint64_t rigVersion = logger.platform.rig ? logger.platform.rig->state().version : 0;
    if (logger.bandMap.table().version() != view.shownTableVersion ||
        rigVersion != view.shownRigVersion ||
        logger.bandMap.tunes.version() != view.shownTunesVersion)
      drawWindow(logger);
    return;
  }
  if (status.empty() || logger.ui.openWindowCount() > 0 || !logger.contestLoaded) return;
  // The operator goes on typing where the cursor was.
  const int x = screen.whereX(), y = screen.whereY();
  const uint8_t attr = screen.attr();
  const platform::Rect window = screen.window();
  view.notice.show(logger, status.back());
  screen.setWindow(window);
  screen.setAttr(attr);
  screen.gotoXY(x, y);
}

void showBandMapWindow(Logger& logger) {
  platform::Screen& screen = logger.platform.screen;
  BandMapScreen& view = logger.bandMapScreen;
  logger.ui.hideCursor();
  screen.setTextBackground(0);
  logger.ui.openWindow(kX1, kY1, kX2, kY2, windowTitle(logger), kTitleAttr, kFrameAttr);
  view.windowOpen = true;
  for (;;) {
    drawWindow(logger);
    const uint16_t key = logger.ui.readKeyCode();
    if (key == ui::key::kEsc || key == platform::extendedKey(platform::scan::kAltG)) break;
    if (key == 'A' || key == 'a') {
      view.allBands = !view.allBands;
      logger.ui.closeWindow();
      logger.ui.openWindow(kX1, kY1, kX2, kY2, windowTitle(logger), kTitleAttr, kFrameAttr);
    }
  }
  view.windowOpen = false;
  logger.ui.closeWindow();
  selectLogWindow(logger);
}

std::optional<std::string> goToNextSpot(Logger& logger, bool higher) {
  if (!mayRetuneNow(logger)) {
    logger.bandMapScreen.notice.show(logger, "SPOTS: NOT WHILE SENDING");
    return std::nullopt;
  }
  const Band band = logger.desk.currentBand;
  const std::vector<BandMapRow> rows = bandRows(logger, band);
  std::optional<int64_t> from = radioHz(logger);
  if (!from || bandOfFrequency(*from) != band) from = logger.bandMapScreen.jumpedHz;
  if (!from || bandOfFrequency(*from) != band)
    from = higher ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  const BandMapRow* next = nextSpot(rows, *from, higher);
  if (next == nullptr) {
    logger.bandMapScreen.notice.show(logger, higher ? "SPOTS: NONE ABOVE" : "SPOTS: NONE BELOW");
    return std::nullopt;
  }
  const Spot& spot = *next->spot;
  logger.bandMapScreen.jumpedHz = spot.frequencyHz;
  if (logger.platform.rig != nullptr)
    tuneRig(logger, spot.frequencyHz,
            modeOfComment(spot.comment).value_or(logger.desk.currentMode));
  return spot.call;
}

}  // namespace kalmo
