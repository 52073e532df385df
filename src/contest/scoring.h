// Scoring of the Scandinavian Activity Contest as worked from outside
// Scandinavia: the per-band counters and worked multipliers, the prefix
// lookup, the dupe normalisation, and the counting of the log. No screen:
// where the desk shows the progress of a rescoring, it gets a call per
// record.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "contest/log_table.h"
#include "contest/prefix_list.h"
#include "record/band_mode.h"
#include "record/qso_record.h"

namespace kalmo {

struct ScoringState {
  static constexpr int kMultSlots = 130;  // multiplier slots per band
  static constexpr int kBands = static_cast<int>(kAllBands.size());

  std::vector<PrefixEntry> prefixTable;  // in file order, at most kMaxPrefixes

  // The multiplier text (area + digit) of the call looked up last; empty when
  // no prefix matched.
  std::string currentMult;

  // Indexed by bandNumber 1..6; [0] unused.
  std::array<uint16_t, kBands + 1> qsoCountByBand{};
  std::array<int32_t, kBands + 1> pointsByBand{};
  std::array<uint8_t, kBands + 1> multCountByBand{};
  // Multiplier texts counted on each band, filled from slot 0 without gaps;
  // an empty slot ends the list.
  std::array<std::array<std::string, kMultSlots>, kBands + 1> workedMults{};
  // The multiplier of the call looked up last is not yet worked on the band.
  std::array<bool, kBands + 1> multNeededOnBand{};
  // Logged QSOs, not wiped, whose band text is none of the six (a damaged or
  // foreign log): they stand on no band line and #QSO leaves them out too.
  int qsosOfNoBand = 0;

  int prefixCount() const { return static_cast<int>(prefixTable.size()); }

  // Empties every per-band counter and list (the prefix table stays).
  void clearCounters();

  // Filled slots of a band's workedMults, up to the first empty one.
  int filledMultSlots(Band band) const;
};

// What a call scores on a band from a location: its multiplier text (empty
// for an unlisted call) and its points (0, 1 or 3; 3 from DX on 160, 80 and
// 40 m). On a band that is none of the six (a record's band text of no band)
// a listed call keeps its multiplier text but earns no points.
struct CallClass {
  std::string mult;
  int points = 0;
};
CallClass classify(const ScoringState& scoring, Location location, std::string_view call,
                   std::optional<Band> band);

// The call as compared for dupes: a '/' in positions 2..4 is dropped, a '/'
// in positions 5..14 cuts the rest; a leading '/' stays.
std::string normaliseCall(std::string_view call);

// Sets multNeededOnBand for the multiplier text: every band on which it is
// not worked yet (an empty text matches the first empty slot).
void markNeededBands(ScoringState& scoring, std::string_view multText);

// Whether currentMult is new on the record's band; with registering it is
// counted and stored as the record's newMultiplier. A wiped record, a band
// text of no band and an empty currentMult are never new.
bool isNewMult(ScoringState& scoring, QsoRecord& record, bool registering);

// The stations of the records read so far, each with its band text, for the
// dupe rule while the log is read: the rule of the worked-before check, the
// same station after normaliseCall on the same band, wiped records included.
class WorkedStations {
 public:
  // Whether the record's station was worked on its band by an earlier
  // record; the record is noted for the later ones.
  bool noteIsDupe(const QsoRecord& r);

 private:
  std::unordered_set<std::string> seen_;
};

// Counts one logged QSO that is not wiped, as the log is read: its points
// are recomputed (0 for a dupe, as at its commit), its multiplier registered
// when new.
void countLoggedQso(ScoringState& scoring, QsoRecord& record, Location location, bool isDupe);

// Counts every logged QSO of the table that is not wiped, with the dupe rule
// over the records before it.
void countLog(ScoringState& scoring, LogTable& log, Location location);

// Called for each logged record j of a rescoring once it is counted, with
// whether it holds a new multiplier (never for a wiped record).
using RescoredRecord = std::function<void(int j, bool newMult)>;

// Rebuilds every counter and every newMultiplier mark from the log, keeping
// the stored points, in log order.
void rescoreLog(ScoringState& scoring, LogTable& log, Location location,
                const RescoredRecord& onRecord);

// After a wipe of record index: hands its multiplier mark to the first other
// QSO (not wiped) with that multiplier on that band, then clears the mark of
// record index. onRecord(i) is called for each record looked at, before it
// is.
void moveMultiplier(const ScoringState& scoring, LogTable& log, Location location, int index,
                    std::string_view multText, std::string_view bandText,
                    const std::function<void(int i)>& onRecord);

}  // namespace kalmo
