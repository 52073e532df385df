/*
 * Keeps the desk's band and mode and the radio's frequency in agreement, in both directions.
 * followRig takes each report version once, updates the desk, and draws or leaves a redraw
 * pending; retuneRig sends the desk's choice to the radio. They share RigFollowState: followRig
 * fills lastFrequency, from which retuneRig picks its target, and retuneRig sets tunedHz, which
 * makes followRig pass over reports from before the retune.
 */
#include "desk/rig_follower.h"

#include <cstdio>
#include <optional>
#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/statistics.h"

namespace kalmo {

namespace {

struct BandPlan {
  Band band;
  int64_t lowKhz, highKhz, cwKhz, ssbKhz;
};
constexpr BandPlan kBandPlan[] = {
    {Band::k160, 1800, 2000, 1830, 1850},    {Band::k80, 3500, 4000, 3530, 3700},
    {Band::k40, 7000, 7300, 7020, 7100},     {Band::k20, 14000, 14350, 14030, 14200},
    {Band::k15, 21000, 21450, 21030, 21200}, {Band::k10, 28000, 29700, 28030, 28500},
};

// How long reports of other frequencies are taken for older than a retune.
constexpr auto kRetuneWait = std::chrono::seconds(3);

platform::RigMode rigMode(Mode mode) {
  return mode == Mode::kCw ? platform::RigMode::kCw : platform::RigMode::kSsb;
}

// A radio mode that is neither CW nor SSB gives no value; the band is then still followed and the
// desk's mode stays.
std::optional<Mode> logMode(platform::RigMode mode) {
  if (mode == platform::RigMode::kCw) return Mode::kCw;
  if (mode == platform::RigMode::kSsb) return Mode::kSsb;
  return std::nullopt;
}

bool onEntryLine(const Logger& logger) {
  return logger.log.currentIndex == logger.log.nextFreeIndex;
}

// The entry screen with nothing over it: the one place the desk may draw
// from the idle hook.
bool mayDraw(const Logger& logger) {
  return logger.contestLoaded && logger.ui.openWindowCount() == 0;
}

// Tenths are cut, not rounded: 14025370 Hz becomes "14025.3 kHz".
std::string kilohertz(int64_t hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%lld kHz", static_cast<long long>(hz / 1000),
                static_cast<long long>(hz % 1000 / 100));
  return text;
}

// The band, mode and reports of the entry line as the next turn of the entry
// cycle would write them, and the statistics' band.
void redraw(Logger& logger) {
  logger.rigFollow.redrawPending = false;
  // On an older line the cursor's record is a logged QSO, which must keep its own band and mode;
  // then just the statistics are redrawn.
  if (onEntryLine(logger)) {
    QsoRecord& entry = logger.log[logger.log.currentIndex];
    entry.band = bandText(logger.desk.currentBand);
    entry.mode = modeText(logger.desk.currentMode);
    platform::Screen& screen = logger.platform.screen;
    const int row = logger.desk.logRow;
    screen.writeAt(log_column::kBand, row, std::string(bandText(logger.desk.currentBand)) + " ",
                   screen.attr());
    screen.writeAt(log_column::kMode, row, std::string(modeText(logger.desk.currentMode)) + " ",
                   screen.attr());
  }
  showStatistics(logger, logger.log.nextFreeIndex - 1);
}

// Puts the cursor back where the field editor had it (the log window's),
// once the idle hook has drawn.
class CursorKept {
 public:
  explicit CursorKept(platform::Screen& screen)
      : screen_(screen), x_(screen.whereX()), y_(screen.whereY()) {}
  ~CursorKept() { screen_.gotoXY(x_, y_); }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  platform::Screen& screen_;
  int x_, y_;
};

}  // namespace

// Both edges belong to the band: 7300000 Hz is still k40, 7300001 Hz is no band.
std::optional<Band> bandOfFrequency(int64_t hz) {
  for (const BandPlan& p : kBandPlan)
    if (hz >= p.lowKhz * 1000 && hz <= p.highKhz * 1000) return p.band;
  return std::nullopt;
}

int64_t defaultFrequency(Band band, Mode mode) {
  for (const BandPlan& p : kBandPlan)
    if (p.band == band) return (mode == Mode::kCw ? p.cwKhz : p.ssbKhz) * 1000;
  return 0;
}

void followRig(Logger& logger) {
  platform::Rig* rig = logger.platform.rig;
  if (rig == nullptr) return;
  // Declared before the drawing so that its destructor restores the cursor on whichever return is
  // taken.
  std::optional<CursorKept> cursor;
  if (mayDraw(logger)) cursor.emplace(logger.platform.screen);
  RigFollowState& follow = logger.rigFollow;
  const platform::RigState state = rig->state();
  if (state.version == follow.seenVersion) {
    // No new report, but a change taken under a window can be drawn now that the window is closed.
    if (follow.redrawPending && mayDraw(logger)) redraw(logger);
    return;
  }
  follow.seenVersion = state.version;
  const bool draw = mayDraw(logger);
  if (!state.answering) {
    if (follow.answer != RigFollowState::Answer::kSilent && draw)
      showStatusLine(logger, kStatusRow, "RIG NOT ANSWERING");
    // Silence noticed under a window isn't recorded, so the message is left for a later unanswered
    // report.
    if (draw) follow.answer = RigFollowState::Answer::kSilent;
    return;
  }
  // "RIG OK" stays until the radio's next report.
  const bool back = follow.answer == RigFollowState::Answer::kSilent && draw;
  if (back) showStatusLine(logger, kStatusRow, "RIG OK");
  // Under a window kSilent stays, so that "RIG OK" can still be shown with a later report.
  if (draw || follow.answer == RigFollowState::Answer::kUnknown)
    follow.answer = RigFollowState::Answer::kAnswering;
  if (!state.frequencyHz) return;

  if (follow.tunedHz) {
    // After a retune to 14030000 Hz, a report of 7020000 Hz within three seconds is dropped, or it
    // would switch the desk back to the old band. An exact match or the end of the wait lifts the
    // block.
    if (*state.frequencyHz != *follow.tunedHz &&
        std::chrono::steady_clock::now() < follow.tunedUntil)
      return;
    follow.tunedHz.reset();
  }
  const std::optional<Band> band = bandOfFrequency(*state.frequencyHz);
  const std::optional<Mode> mode = logMode(state.mode);
  if (!band) {
    if (draw && !back) showStatusLine(logger, kStatusRow, "RIG " + kilohertz(*state.frequencyHz));
    return;
  }
  // Compared before the assignments below, which would hide the difference.
  const bool changed =
      *band != logger.desk.currentBand || (mode && *mode != logger.desk.currentMode);
  logger.desk.currentBand = *band;
  if (mode && *mode != logger.desk.currentMode) {
    // The ticks read the mode: on CW they key the PTT line with the key.
    Keyer::TicksHeld held(logger.keyer);
    logger.desk.currentMode = *mode;
  }
  // Stored even when band and mode are unchanged, so tuning within a band keeps the remembered
  // frequency current.
  follow.lastFrequency[{*band, logger.desk.currentMode}] = *state.frequencyHz;
  if (!changed) return;
  if (draw) {
    redraw(logger);
  } else {
    follow.redrawPending = true;
  }
}

void retuneRig(Logger& logger) {
  platform::Rig* rig = logger.platform.rig;
  if (rig == nullptr) return;
  const Band band = logger.desk.currentBand;
  const Mode mode = logger.desk.currentMode;
  RigFollowState& follow = logger.rigFollow;
  // Band and mode must already hold the new choice. The first visit to k40 on SSB finds no entry
  // and tunes to 7100000 Hz.
  auto last = follow.lastFrequency.find({band, mode});
  const int64_t hz =
      last != follow.lastFrequency.end() ? last->second : defaultFrequency(band, mode);
  rig->tune(hz, rigMode(mode));
  follow.tunedHz = hz;
  follow.tunedUntil = std::chrono::steady_clock::now() + kRetuneWait;
}

}  // namespace kalmo
