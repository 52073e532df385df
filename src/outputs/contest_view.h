// What the outputs read of a contest: its name, the log, the parameters, the
// scoring counters and the totals, and for a station of several positions
// the whole station's log. The desk hands its own state; the tests build one
// of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "contest/contest_parameters.h"
#include "contest/log_table.h"
#include "contest/scoring.h"
#include "contest/totals.h"

namespace kalmo {

// One QSO as the outputs write it: the record, the position that logged it,
// its place in that position's log, the position's transmitter number and
// the frequency it was worked on.
struct EntryQso {
  const QsoRecord* record = nullptr;
  std::string_view position;
  int index = 0;
  int transmitter = 0;
  uint64_t frequencyHz = 0;  // 0: not known
  uint64_t receiveHz = 0;    // where it was worked split; 0: not, or not known
};

// The entry of a station of several positions: every position's QSOs, wiped
// ones included, in the station's time order, and the positions' names at
// their transmitter numbers.
struct StationEntry {
  std::vector<EntryQso> qsos;
  std::vector<std::string_view> positions;
};

struct ContestView {
  std::string_view contestName;  // the files are contestName + ".CBR" and so on
  const LogTable& log;
  const ContestParameters& params;
  const ScoringState& scoring;
  const StatisticsState& totals;             // the whole station's with a station entry
  std::optional<StationEntry> station = {};  // none: a single position
  // The frequency of each of the log's QSOs by its index (0 unused); 0, or
  // an index beyond the end: not known.
  std::span<const uint64_t> frequenciesHz = {};
  // Likewise the receive frequency of each QSO worked split.
  std::span<const uint64_t> receiveFrequenciesHz = {};
};

// The QSOs to write, wiped ones included: the station entry's, or else the
// log's in its order (no position, transmitter 0).
std::vector<EntryQso> entryQsos(const ContestView& contest);

// The QSOs another program takes for contacts (ADIF, Cabrillo): entryQsos
// without the wiped ones, which the operator deleted, and without those whose
// band text names no band (a damaged record: "2m " would be read as a real
// band or frequency), which are counted.
struct ExchangeQsos {
  std::vector<EntryQso> qsos;
  int withoutBand = 0;
};
ExchangeQsos exchangeQsos(const ContestView& contest);

}  // namespace kalmo
