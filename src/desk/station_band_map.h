// The band map of a station of several positions: with a station link, each
// position tells the others where its radio is and the call on its entry
// line (the tune leaf, retained) and the spots its own sources heard (the
// spot leaf), so that one cluster login serves the station. What comes
// from the others is checked as strictly as their QSOs: a message that is
// no tune or no spot is dropped and counted with the link's bad messages.
// A spot heard by another position is merged into the table as one of this
// position's sources would be, and never sent on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desk/position_tunes.h"
#include "record/band_mode.h"

namespace kalmo {

struct Logger;

// After the station link is opened: listens to the others' tunes and
// spots, and keeps this position's spots for them.
void startStationBandMap(Logger& logger);
// From the idle turn, before the sources' lines are taken: the others'
// tunes and spots into the band map.
void takeStationBandMap(Logger& logger);
// From the idle turn, after the sources' lines are taken: this position's
// spots and its tune to the others.
void tellStationBandMap(Logger& logger);

// The other positions on the map of band (every band: none) now, by frequency.
std::vector<ShownTune> stationTunes(const Logger& logger, std::optional<Band> band);
// A position's line on the map: "RUN 14025.0 SM5ABC".
std::string tuneLine(const ShownTune& tune);

}  // namespace kalmo
