/*
 * Scores the log by band: QSOs, points and multipliers worked for the first time. classify finds a
 * call's multiplier and points in the prefix table; the multiplier must be put into
 * scoring.currentMult before isNewMult is called, which reads it there. countLog works out points
 * and dupes anew and adds to the counters as they stand, while rescoreLog clears them first and
 * sums the points already in the records. A band's multiplier slots fill from the front, and an
 * empty string marks a free one.
 */
#include "contest/scoring.h"

#include <algorithm>
#include <utility>

#include "text/strings.h"

namespace kalmo {

namespace {

constexpr size_t kKeyLength = 3;
constexpr size_t kMaxCallLength = 14;

bool isLowBand(std::optional<Band> band) {
  return band == Band::k160 || band == Band::k80 || band == Band::k40;
}

}  // namespace

void ScoringState::clearCounters() {
  qsoCountByBand.fill(0);
  pointsByBand.fill(0);
  multCountByBand.fill(0);
  for (auto& band : workedMults) band.fill(std::string());
  multNeededOnBand.fill(false);
  qsosOfNoBand = 0;
}

int ScoringState::filledMultSlots(Band band) const {
  const auto& slots = workedMults[bandNumber(band)];
  // Slots fill without gaps, so the index of the first empty one is the count; a full band gives
  // the array's size.
  return static_cast<int>(std::find(slots.begin(), slots.end(), std::string()) - slots.begin());
}

CallClass classify(const ScoringState& scoring, Location location, std::string_view call,
                   std::optional<Band> band) {
  // "SM/DL1ABC" gives the key "SM/", which is looked up as "SM0": a slash in third place stands
  // for call area 0.
  std::string key = text::removeChar(call, ' ').substr(0, kKeyLength);
  if (key.size() == kKeyLength && key[2] == '/') key[2] = '0';
  for (const PrefixEntry& entry : scoring.prefixTable) {
    if (entry.prefix != key) continue;
    // Without a band the multiplier is still returned, with 0 points.
    int points = !band ? 0 : (location == Location::kDx && isLowBand(band)) ? 3 : 1;
    // The area "LA" and the key "LB5" give the multiplier "LA5".
    return {entry.area + key.substr(2, 1), points};
  }
  return {};
}

std::string normaliseCall(std::string_view call) {
  std::string s(call.substr(0, kMaxCallLength));
  // pos counts from 1 and runs backwards, so an erased slash does not shift those still to be
  // looked at. In places 2 to 4 only the slash goes: "SM/DL1ABC" becomes "SMDL1ABC". Further on
  // the rest of the call goes with it: "SM0ABC/P" becomes "SM0ABC". A slash in first place stays.
  for (size_t pos = s.size(); pos >= 2; --pos) {
    if (s[pos - 1] != '/') continue;
    if (pos <= 4)
      s.erase(pos - 1, 1);
    else
      s.erase(pos - 1);
  }
  return s;
}

void markNeededBands(ScoringState& scoring, std::string_view multText) {
  scoring.multNeededOnBand.fill(true);
  // The entries below 2 are not looked up and stay true.
  for (int b = 2; b <= ScoringState::kBands; ++b) {
    const auto& slots = scoring.workedMults[b];
    if (std::find(slots.begin(), slots.end(), multText) != slots.end())
      scoring.multNeededOnBand[b] = false;
  }
}

bool isNewMult(ScoringState& scoring, QsoRecord& record, bool registering) {
  if (record.isWiped()) return false;
  const std::optional<Band> band = bandFromText(record.band.str());
  if (!band) return false;
  const int b = bandNumber(*band);
  auto& slots = scoring.workedMults[b];
  // The search ends at the multiplier itself, at the first free slot or past the last slot,
  // whichever comes first.
  int j = 0;
  while (j < ScoringState::kMultSlots && slots[j] != scoring.currentMult && !slots[j].empty()) ++j;
  // Not new when it is worked already, empty (it equals the first empty
  // slot), or when the band's slots are all taken.
  if (j == ScoringState::kMultSlots || slots[j] == scoring.currentMult) return false;
  // Without registering the call is a mere question and changes neither counters nor record.
  if (registering) {
    scoring.multCountByBand[b] += 1;
    slots[j] = scoring.currentMult;
    record.newMultiplier = scoring.currentMult;
  }
  return true;
}

bool WorkedStations::noteIsDupe(const QsoRecord& r) {
  // The station's length first, so that no call and band run into another
  // pair's (a damaged record's texts may hold any byte).
  const std::string station = normaliseCall(r.call.str());
  std::string key(1, static_cast<char>(station.size()));
  key += station;
  key += r.band.str();
  // insert reports whether the key was new, so one call both asks and remembers: the first QSO
  // gives false, a repeat on the same band true.
  return !seen_.insert(std::move(key)).second;
}

void countLoggedQso(ScoringState& scoring, QsoRecord& record, Location location, bool isDupe) {
  const std::optional<Band> band = bandFromText(record.band.str());
  const CallClass c = classify(scoring, location, record.call.str(), band);
  scoring.currentMult = c.mult;
  // A dupe earns no points but is still counted as a QSO and still goes through the multiplier
  // test.
  record.points = static_cast<uint8_t>(isDupe ? 0 : c.points);
  if (!band) {  // a band text of no table: nothing to count it on
    scoring.qsosOfNoBand += 1;
    return;
  }
  scoring.qsoCountByBand[bandNumber(*band)] += 1;
  // When the multiplier is not new, the record's newMultiplier stays as it was; rescoreLog blanks
  // it in that case.
  isNewMult(scoring, record, true);
  scoring.pointsByBand[bandNumber(*band)] += record.points;
}

void countLog(ScoringState& scoring, LogTable& log, Location location) {
  WorkedStations worked;
  for (int n = 1; n <= log.loggedCount(); ++n) {
    // Asked before the test for wiped records, so their call and band enter the set too.
    const bool dupe = worked.noteIsDupe(log[n]);
    if (!log[n].isWiped()) countLoggedQso(scoring, log[n], location, dupe);
  }
}

void rescoreLog(ScoringState& scoring, LogTable& log, Location location,
                const RescoredRecord& onRecord) {
  scoring.clearCounters();
  for (int j = 1; j < log.nextFreeIndex; ++j) {
    QsoRecord& r = log[j];
    const std::optional<Band> band = bandFromText(r.band.str());
    // Both kinds lose their multiplier mark and stay out of the band counters.
    if (r.isWiped() || !band) {
      if (!r.isWiped()) scoring.qsosOfNoBand += 1;
      r.newMultiplier = "";
      onRecord(j, false);
      continue;
    }
    scoring.qsoCountByBand[bandNumber(*band)] += 1;
    scoring.pointsByBand[bandNumber(*band)] += r.points;
    scoring.currentMult = classify(scoring, location, r.call.str(), band).mult;
    const bool isNew = isNewMult(scoring, r, true);
    // Removes a mark left by an earlier scoring, for instance when another QSO now comes first
    // with this multiplier.
    if (!isNew) r.newMultiplier = "";
    onRecord(j, isNew);
  }
}

void moveMultiplier(const ScoringState& scoring, LogTable& log, Location location, int index,
                    std::string_view multText, std::string_view bandText,
                    const std::function<void(int i)>& onRecord) {
  for (int i = 1; i < log.nextFreeIndex; ++i) {
    if (i == index) continue;
    // Called ahead of the band test, so it sees each record searched, including the one that takes
    // the mark, but not index itself.
    onRecord(i);
    QsoRecord& r = log[i];
    if (r.band != bandText) continue;
    const CallClass c = classify(scoring, location, r.call.str(), bandFromText(r.band.str()));
    // The first record that fits takes the mark, whether it lies before or after index. The
    // counters do not change, as the multiplier only moves.
    if (c.mult == multText && !r.isWiped()) {
      r.newMultiplier = c.mult;
      break;
    }
  }
  // Cleared also when no other record took the mark.
  log[index].newMultiplier = "";
}

}  // namespace kalmo
