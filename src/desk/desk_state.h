// State of the log entry desk shared by the entry cycle, scoring, commands,
// navigation and the CW messages.
#pragma once

#include <atomic>
#include <string>

#include "record/band_mode.h"

namespace kalmo {

struct DeskState {
  Band currentBand = Band::k20;
  Mode currentMode = Mode::kSsb;
  int logRow = 1;  // log window line of the record at currentIndex, 1..9
  bool insertMode = false;
  int fieldCursor = 1;  // 1-based cursor position in the field being edited
  std::string qsoNumberText = "   1";
  bool isDupe = false;             // result of the last worked-before check
  bool callSent = false;           // the call was sent with Ins on this line
  bool callCorrected = false;      // the call was edited after it was sent
  bool captureTypedAhead = false;  // letters typed into CALL also go to typedAhead
  bool plusPressed = false;        // the NRR field was left with '+'
  bool quitConfirmed = false;      // the quit was confirmed: the entry cycle ends
  // The clock tick counts operatingTicks while this is set (not while the
  // screen saver runs). Read on the tick thread.
  std::atomic<bool> countOperatingTime{true};
};

}  // namespace kalmo
