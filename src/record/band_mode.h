// The contest's bands, modes and the station's location, with the texts the
// log record and the parameter file store for them. The numeric values are
// the ones the parameter file and the setup screens use (1-based).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kalmo {

enum class Band : uint8_t { k160 = 1, k80, k40, k20, k15, k10 };
enum class Mode : uint8_t { kSsb = 1, kCw = 2 };
enum class Location : uint8_t { kEurope = 1, kDx = 2 };

inline constexpr std::array<Band, 6> kAllBands{Band::k160, Band::k80, Band::k40,
                                               Band::k20,  Band::k15, Band::k10};

// The record's three-character texts: "160", "80 " ... "10 "; "SSB", "CW ".
std::string_view bandText(Band band);
std::string_view modeText(Mode mode);
// The report a new QSO starts with: "59 " on SSB, "599" on CW.
std::string_view defaultReport(Mode mode);

// The band or mode a stored text names, or none for a text of no band or mode.
std::optional<Band> bandFromText(std::string_view text);
std::optional<Mode> modeFromText(std::string_view text);

// The bands after and before one, from 10 m round to 160 m and back.
Band nextBand(Band band);
Band previousBand(Band band);

// 1..6 and 1..2: the index the tables and counters of the logger use.
constexpr int bandNumber(Band band) {
  return static_cast<int>(band);
}
constexpr int modeNumber(Mode mode) {
  return static_cast<int>(mode);
}
// 1 Europe, 2 DX: the digit the parameter file stores. A file may hold
// another digit, which is kept as it is.
constexpr int locationNumber(Location location) {
  return static_cast<int>(location);
}

}  // namespace kalmo
