// The score of the whole station: this position's log and the other
// positions' QSOs counted together, in the order they were made, so that
// every position of the station comes to the same totals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contest/log_table.h"
#include "contest/scoring.h"
#include "contest/station_union.h"
#include "record/band_mode.h"

namespace kalmo {

// One logged QSO of the station: one of this position's (index into the log)
// or of another position's (index into its owner's log).
struct StationQso {
  std::string_view position;
  int index = 0;
  const QsoRecord* record = nullptr;
  bool own = false;
};

// Every logged QSO of the station, wiped ones included, in time order: by
// date and time; within a minute those that score before those their owner
// scored nothing (the dupes as they were logged); then by position name and
// index. The order is the same on every position.
std::vector<StationQso> stationQsos(const LogTable& log, std::string_view ownPosition,
                                    const StationUnion& station);

// The date and time of a record as one number that sorts in time order
// (YYYYMMDDHHMM, the century as storedCentury gives it); 0 for texts that are
// not a date and a time.
long long timeKey(const QsoRecord& record);

// Counts the whole station afresh in time order, as the log is counted when
// it is read: a QSO with a station already worked on its band by any
// position earns 0 points, and a multiplier is new on the first QSO of the
// station that has it on the band. This position's records take the points
// and the marks that come out of it; the other positions' records are
// counted as they are and left unchanged.
void countStation(ScoringState& scoring, LogTable& log, std::string_view ownPosition,
                  const StationUnion& station, Location location);

}  // namespace kalmo
