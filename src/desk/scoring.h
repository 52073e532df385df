// Scoring of the Scandinavian Activity Contest as worked from outside
// Scandinavia: the prefix table, the per-band counters and worked
// multipliers, and the checks the entry cycle runs for every call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "record/band_mode.h"

namespace kalmo {

struct Logger;
struct QsoRecord;

// One prefix of the prefix list: a three-character key (two-character
// prefix plus the call-area digit) and its two-character area.
struct PrefixEntry {
  std::string prefix;  // at most 3 characters
  std::string area;    // 2 characters
  bool operator==(const PrefixEntry&) const = default;
};

struct ScoringState {
  static constexpr int kMaxPrefixes = 500;  // capacity of prefixTable
  static constexpr int kMultSlots = 130;    // multiplier slots per band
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
  // The score: the sum of pointsByBand, the sum of the filled slots over the
  // bands, and their product (in 32 bits).
  int32_t pointsTotal() const;
  int32_t multsTotal() const;
  int32_t claimedScore() const { return pointsTotal() * multsTotal(); }
};

// What a call scores on a band (none for a record of no band) from a
// location: its multiplier text (empty for an unlisted call) and its points
// (0, 1 or 3).
struct CallClass {
  std::string mult;
  int points = 0;
};

// Pure lookup of a call in the prefix table. On a band that is none of the
// six a listed call earns no points.
CallClass classify(const ScoringState& scoring, Location location, std::string_view call,
                   std::optional<Band> band);

// Looks the call up for the given band: sets currentMult and returns the
// points. With showMessage an unlisted call is reported as "unvalid QSO".
int classifyCall(Logger& logger, std::string_view call, std::optional<Band> band, bool showMessage);

// The call as compared for dupes: a '/' in positions 2..4 is dropped, a '/'
// in positions 5..14 cuts the rest; a leading '/' stays.
std::string normaliseCall(std::string_view call);

// Draws the worked-before panel for the call and returns whether it is a dupe
// on the band (same station after normaliseCall, same band text, any mode,
// among the records before currentIndex, wiped ones included).
bool showWorkedBefore(Logger& logger, std::string_view call, std::string_view bandText);

// Sets multNeededOnBand for the multiplier text.
void markNeededBands(Logger& logger, std::string_view multText);

// Whether currentMult is new on the band of record index; with registering it
// is counted and stored as the record's newMultiplier.
bool isNewMult(Logger& logger, int index, bool registering);

// The stations of the records read so far, each with its band text, for the
// dupe rule while the log is read: the rule of showWorkedBefore, the same
// station after normaliseCall on the same band, wiped records included.
class WorkedStations {
 public:
  // Whether the record's station was worked on its band by an earlier
  // record; the record is noted for the later ones.
  bool noteIsDupe(const QsoRecord& r);

 private:
  std::unordered_set<std::string> seen_;
};

// Counts one logged QSO that is not wiped, while the log is read; a dupe
// gets 0 points, as at its commit.
void countLoggedQso(Logger& logger, int index, bool isDupe);

// Rebuilds every counter and every newMultiplier mark from the log, in the
// "UPDATE LOG" window; index is the QSO just committed or wiped.
void rescoreLog(Logger& logger, int index);

// After a wipe of record index: hands its multiplier mark to the next QSO
// with that multiplier on that band, in the "MULT.CHECK" window.
void moveMultiplier(Logger& logger, int index, std::string_view multText,
                    std::string_view bandText);

}  // namespace kalmo
