// The desk and the radio: band and mode follow what the radio reports, the
// band and mode keys retune it, and the status line says when it stops
// answering ("RIG NOT ANSWERING") and when it is back ("RIG OK").
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "desk/status_notice.h"
#include "record/band_mode.h"

namespace kalmo {

struct Logger;

struct RigFollowState {
  uint64_t seenVersion = 0;  // the radio's last report the desk took
  // What the status line last said of the radio; a radio never heard from
  // counts as silent from the start.
  enum class Answer { kUnknown, kAnswering, kSilent } answer = Answer::kUnknown;
  std::string shownState;      // the radio's state in its fixed place, as drawn
  bool redrawPending = false;  // a change came while a window was open
  // What the status line says of the radio, over the whole line: its
  // silence, its return, an out-of-band frequency (taken away once the
  // radio is back in band).
  StatusNotice notice;
  bool outOfBandShown = false;
  // The last frequency the radio reported on each band and mode.
  std::map<std::pair<Band, Mode>, int64_t> lastFrequency;
  // After a key retuned the radio: reports of other frequencies are older
  // than the key until the radio reports this one, or the time is up.
  std::optional<int64_t> tunedHz;
  std::chrono::steady_clock::time_point tunedUntil;
  // A band or mode key came while the transmitter was on: the radio is
  // retuned once it is off.
  bool retunePending = false;
};

// The band whose edges hold the frequency, if any.
std::optional<Band> bandOfFrequency(int64_t hz);
// Where a band key tunes a band never used on that mode: in its CW or SSB part.
int64_t defaultFrequency(Band band, Mode mode);

// Has each report of the radio wake the desk's key wait, so that it is
// taken at once.
void watchRig(Logger& logger);
// From the idle hook: takes a new report of the radio. The state changes at
// once; the screen only while no window is open over the entry screen. While
// the transmitter is on, the band and mode follow only after the message.
void followRig(Logger& logger);
// After a band or mode key on the entry line: the radio goes to the last
// frequency used on the new band and mode, or to the default. On the air the
// sending stops first, as Esc stops it, and the radio is retuned once the
// transmitter is off: no key-down goes out on the new band.
void retuneRig(Logger& logger);

// Tunes the radio to a frequency and mode (a spot's): its band and mode
// follow when it reports them. The caller keeps the rule of mayRetuneNow.
void tuneRig(Logger& logger, int64_t hz, Mode mode);

// The one rule for every change of band or frequency, by a key or by the
// radio: only while the transmitter is off (the keyer sends nothing and its
// PTT is off).
bool mayRetuneNow(Logger& logger);

// The radio's state for its fixed place on the screen: "RIG OK" or
// "RIG NOT ANSWERING"; empty without a radio.
std::string rigStateText(const Logger& logger);

}  // namespace kalmo
