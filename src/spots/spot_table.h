// The band map's table: one entry per station and frequency, merged from the
// reports of every source and aged out. The same call reported within
// kMergeHz of a spot, within kMergeSeconds of its last report, is that spot:
// it takes the newest report and counts its spotters. The table holds at
// most kMaxSpots; a flood pushes out the spots reported longest ago.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spots/spot_line.h"

namespace kalmo {

struct Spot {
  std::string call;
  int64_t frequencyHz = 0;            // the newest report's
  std::string comment;                // the newest report's
  std::string spotter;                // who sent the newest report
  int64_t lastSeconds = 0;            // when the newest report came, on the caller's clock
  std::vector<std::string> spotters;  // each station that reported it, once
};

class SpotTable {
 public:
  static constexpr int64_t kMergeHz = 1000;
  static constexpr int64_t kMergeSeconds = 10 * 60;
  static constexpr size_t kMaxSpots = 4000;
  // Spotters counted per spot: a skimmer network may report one station
  // from hundreds of places.
  static constexpr size_t kMaxSpotters = 99;

  explicit SpotTable(int maxAgeMinutes) : maxAgeSeconds_(int64_t{maxAgeMinutes} * 60) {}

  // Takes a report that came at nowSeconds (a steady clock, in seconds).
  void add(const SpotReport& report, int64_t nowSeconds);
  // Drops the spots whose last report is older than the maximum age.
  void ageOut(int64_t nowSeconds);

  // Sorted by frequency, then call.
  const std::vector<Spot>& spots() const { return spots_; }
  // Counts every change, so a reader sees one without comparing the table.
  uint64_t version() const { return version_; }

 private:
  void insertSorted(Spot spot);

  int64_t maxAgeSeconds_;
  std::vector<Spot> spots_;
  uint64_t version_ = 0;
};

}  // namespace kalmo
