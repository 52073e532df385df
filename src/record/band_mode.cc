/*
 * Maps bands and modes to fixed texts and back, and steps round the ring of bands. The tables
 * follow the enum order, so a 1-based number less one is the index.
 */
#include "record/band_mode.h"

namespace kalmo {

namespace {

constexpr std::array<std::string_view, 6> kBandTexts{"160", "80 ", "40 ", "20 ", "15 ", "10 "};
constexpr std::array<std::string_view, 2> kModeTexts{"SSB", "CW "};
constexpr std::array<std::string_view, 2> kDefaultReportTexts{"59 ", "599"};

}  // namespace

std::string_view bandText(Band band) {
  return kBandTexts[bandNumber(band) - 1];
}

std::string_view modeText(Mode mode) {
  return kModeTexts[modeNumber(mode) - 1];
}

std::string_view defaultReport(Mode mode) {
  return kDefaultReportTexts[modeNumber(mode) - 1];
}

Band nextBand(Band band) {
  return kAllBands[bandNumber(band) % kAllBands.size()];
}

Band previousBand(Band band) {
  // Adding the size first keeps the unsigned difference from wrapping: k160 gives (1 + 6 - 2) % 6
  // = 5, which is k10.
  return kAllBands[(bandNumber(band) + kAllBands.size() - 2) % kAllBands.size()];
}

// The match includes blanks: "80 " is found, "80" is not.
std::optional<Band> bandFromText(std::string_view text) {
  for (Band band : kAllBands)
    if (bandText(band) == text) return band;
  return std::nullopt;
}

std::optional<Mode> modeFromText(std::string_view text) {
  for (Mode mode : {Mode::kSsb, Mode::kCw})
    if (modeText(mode) == text) return mode;
  return std::nullopt;
}

}  // namespace kalmo
