// State of the log entry desk shared by the entry cycle, scoring, commands,
// navigation and the CW messages.
#pragma once

#include <string>

namespace kalmo {

struct DeskState {
  int currentBand = 4;  // index into kBandNames
  int currentMode = 1;  // index into kModeNames
  int logRow = 1;       // log window line of the record at currentIndex, 1..9
  bool insertMode = false;
  int fieldCursor = 1;
  std::string qsoNumberText = "   1";
  bool isDupe = false;
  bool callSent = false;
  bool callCorrected = false;
  bool captureTypedAhead = false;
  bool countOperatingTime = true;
};

}  // namespace kalmo
