#include "desk/rig_follower.h"

#include <optional>
#include <string>

#include "desk/entry_screen.h"
#include "desk/header_panel.h"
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
// A reading too old to log a QSO by counts as silence on the screen only a
// second later: a busy machine's late reading does not flash "RIG NOT
// ANSWERING".
constexpr auto kSilenceShownAfter = std::chrono::seconds(1);
// A turn asked for a time comes this much after it, so that the time has
// passed for the comparisons made then.
constexpr auto kLookAfter = std::chrono::milliseconds(1);
// How often the desk looks whether the transmitter went off, while a retune
// or a report of the radio waits for it.
constexpr auto kTransmitterLook = std::chrono::milliseconds(50);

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

// Out-of-band frequencies to the last digit that is not 0 (at least one
// decimal): 14350.001 kHz is out of band where 14350.0 kHz would not be.
std::string kilohertz(int64_t hz) {
  std::string decimals = std::to_string(1000 + hz % 1000).substr(1);
  while (decimals.size() > 1 && decimals.back() == '0') decimals.pop_back();
  return std::to_string(hz / 1000) + "." + decimals + " kHz";
}

// The band, mode and reports of the entry line as the next turn of the entry
// cycle would write them, and the statistics' band. A mode the radio changed
// gives the entry line that mode's reports, as the mode keys do.
void redraw(Logger& logger) {
  logger.rigFollow.redrawPending = false;
  if (onEntryLine(logger)) {
    QsoRecord& entry = logger.log[logger.log.currentIndex];
    const Mode mode = logger.desk.currentMode;
    platform::Screen& screen = logger.platform.screen;
    const int row = logger.desk.logRow;
    if (entry.mode.str() != modeText(mode)) {
      setMacroField(logger.keyer, entry.rstSent, defaultReport(mode));
      entry.rstReceived = defaultReport(mode);
      screen.writeAt(log_column::kRs, row, entry.rstSent.str() + " ", screen.attr());
      screen.writeAt(log_column::kRr, row, entry.rstReceived.str() + " ", screen.attr());
    }
    entry.band = bandText(logger.desk.currentBand);
    entry.mode = modeText(mode);
    screen.writeAt(log_column::kBand, row, std::string(bandText(logger.desk.currentBand)) + " ",
                   screen.attr());
    screen.writeAt(log_column::kMode, row, std::string(modeText(mode)) + " ", screen.attr());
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

bool mayRetuneNow(Logger& logger) {
  return !logger.keyer.transmitting();
}

std::string rigStateText(const Logger& logger) {
  if (logger.platform.rig == nullptr) return {};
  return logger.rigFollow.answer == RigFollowState::Answer::kAnswering ? "RIG OK"
                                                                       : "RIG NOT ANSWERING";
}

namespace {

// The radio's answer: said on the status line when it changes, and shown in
// its fixed place as long as it lasts. A radio that stopped answering, or
// whose last reading is too old to stand for it, is silent. True when the
// status line says "RIG OK" now.
bool showAnswer(Logger& logger, bool heard, bool draw) {
  RigFollowState& follow = logger.rigFollow;
  using Answer = RigFollowState::Answer;
  if (!draw) return false;
  bool back = false;
  const Answer now = heard ? Answer::kAnswering : Answer::kSilent;
  if (now != follow.answer) {
    if (now == Answer::kSilent) {
      follow.notice.show(logger, "RIG NOT ANSWERING");
    } else if (follow.answer == Answer::kSilent) {
      follow.notice.show(logger, "RIG OK");  // stays until the radio's next report
      back = true;
    }
    follow.outOfBandShown = false;
    follow.answer = now;
  }
  const std::string text = rigStateText(logger);
  if (text != follow.shownState) {
    follow.shownState = text;
    showRigState(logger);
  }
  return back;
}

// Asks for the next idle turn at the latest when this one's view of the
// radio may change without a report from it: silence is shown a second
// after the last reading stopped counting, a report held back by a retune
// is taken when the wait is over, and what waits for the transmitter to go
// off is looked at again soon (the keyer says nothing when it does).
void askNextLook(Logger& logger, const platform::RigState& state,
                 std::chrono::steady_clock::time_point now) {
  platform::Keyboard& keyboard = logger.platform.keyboard;
  // Once the silence is shown, the next reading's report brings the radio back.
  if (state.answering && state.current(now - kSilenceShownAfter) &&
      state.currentUntil <
          std::chrono::steady_clock::time_point::max() - kSilenceShownAfter - kLookAfter)
    keyboard.wakeBy(state.currentUntil + kSilenceShownAfter + kLookAfter);
  if (logger.rigFollow.tunedHz) keyboard.wakeBy(logger.rigFollow.tunedUntil + kLookAfter);
  if (!mayRetuneNow(logger)) keyboard.wakeBy(now + kTransmitterLook);
}

void tuneToBandAndMode(Logger& logger) {
  const Band band = logger.desk.currentBand;
  const Mode mode = logger.desk.currentMode;
  RigFollowState& follow = logger.rigFollow;
  auto last = follow.lastFrequency.find({band, mode});
  const int64_t hz =
      last != follow.lastFrequency.end() ? last->second : defaultFrequency(band, mode);
  tuneRig(logger, hz, mode);
}

}  // namespace

void tuneRig(Logger& logger, int64_t hz, Mode mode) {
  logger.platform.rig->tune(hz, rigMode(mode));
  logger.rigFollow.tunedHz = hz;
  logger.rigFollow.tunedUntil = std::chrono::steady_clock::now() + kRetuneWait;
}

void followRig(Logger& logger) {
  platform::Rig* rig = logger.platform.rig;
  if (rig == nullptr) return;
  std::optional<CursorKept> cursor;
  if (mayDraw(logger)) cursor.emplace(logger.platform.screen);
  RigFollowState& follow = logger.rigFollow;
  const platform::RigState state = rig->state();
  const auto now = std::chrono::steady_clock::now();
  const bool heard = state.current(now);
  const bool draw = mayDraw(logger);
  const bool back = showAnswer(logger, state.current(now - kSilenceShownAfter), draw);
  askNextLook(logger, state, now);
  // On the air the radio stays where it is: its reports wait for the end.
  if (!mayRetuneNow(logger)) return;
  if (follow.retunePending) {
    follow.retunePending = false;
    tuneToBandAndMode(logger);
  }
  if (state.version == follow.seenVersion || !heard || !state.frequencyHz) {
    if (follow.redrawPending && draw) redraw(logger);
    return;
  }
  follow.seenVersion = state.version;

  if (follow.tunedHz) {
    if (*state.frequencyHz != *follow.tunedHz &&
        std::chrono::steady_clock::now() < follow.tunedUntil)
      return;
    follow.tunedHz.reset();
  }
  const std::optional<Band> band = bandOfFrequency(*state.frequencyHz);
  const std::optional<Mode> mode = logMode(state.mode);
  if (!band) {
    if (draw && !back) {
      follow.notice.show(logger, "RIG " + kilohertz(*state.frequencyHz));
      follow.outOfBandShown = true;
    }
    return;
  }
  if (follow.outOfBandShown && draw) {
    // Back in band: the out-of-band frequency no longer holds.
    follow.notice.withdraw(logger);
    follow.outOfBandShown = false;
  }
  const bool changed =
      *band != logger.desk.currentBand || (mode && *mode != logger.desk.currentMode);
  logger.desk.currentBand = *band;
  if (mode && *mode != logger.desk.currentMode) {
    // The ticks read the mode: on CW they key the PTT line with the key.
    Keyer::TicksHeld held(logger.keyer);
    logger.desk.currentMode = *mode;
  }
  follow.lastFrequency[{*band, logger.desk.currentMode}] = *state.frequencyHz;
  if (!changed) return;
  if (draw) {
    redraw(logger);
  } else {
    follow.redrawPending = true;
  }
}

void watchRig(Logger& logger) {
  if (logger.platform.rig == nullptr) return;
  logger.platform.rig->setReportHook([&keyboard = logger.platform.keyboard] { keyboard.wake(); });
}

void retuneRig(Logger& logger) {
  if (logger.platform.rig == nullptr) return;
  // A key on the air stops the sending first, as Esc does; the radio goes
  // once the transmitter is off (at the next tick, or after PTT's tail).
  if (!mayRetuneNow(logger)) logger.keyer.abortSending();
  if (!mayRetuneNow(logger)) {
    logger.rigFollow.retunePending = true;
    return;
  }
  tuneToBandAndMode(logger);
}

}  // namespace kalmo
