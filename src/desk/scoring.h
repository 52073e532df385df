// The screen side of scoring: the "unvalid QSO" message of the prefix
// lookup, the worked-before panel with the dupe check, and the "UPDATE LOG"
// and "MULT.CHECK" windows around the rescoring of contest/scoring.h.
#pragma once

#include <optional>
#include <string_view>

#include "contest/scoring.h"

namespace kalmo {

struct Logger;

// Looks the call up for the band: sets currentMult and returns the points.
// With showMessage an unlisted call is reported as "unvalid QSO".
int classifyCall(Logger& logger, std::string_view call, std::optional<Band> band, bool showMessage);

// Draws the worked-before panel for the call and returns whether it is a dupe
// on the band (same station after normaliseCall, same band text, any mode,
// among the records before currentIndex, wiped ones included).
bool showWorkedBefore(Logger& logger, std::string_view call, std::string_view bandText);

// Rebuilds every counter and every newMultiplier mark from the log, in the
// "UPDATE LOG" window; index is the QSO just committed or wiped, with no
// points when it is a dupe.
void rescoreLog(Logger& logger, int index);

// After a wipe of record index: hands its multiplier mark to the next QSO
// with that multiplier on that band, in the "MULT.CHECK" window.
void moveMultiplier(Logger& logger, int index, std::string_view multText,
                    std::string_view bandText);

}  // namespace kalmo
