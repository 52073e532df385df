/*
 * Checks the fixed tables that tie each band and mode to its number, its three-character text and,
 * for a mode, its default report, and the circular order of the bands. Texts count with their
 * padding, in both directions: a lookup from text takes only the exact padded form.
 */
#include "record/band_mode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kalmo {
namespace {

struct BandCase {
  Band band;
  int number;
  std::string_view text;
  Band next, previous;
};

TEST(Band, TextNumberAndNeighboursOfEveryBand) {
  const BandCase cases[] = {
      {Band::k160, 1, "160", Band::k80, Band::k10}, {Band::k80, 2, "80 ", Band::k40, Band::k160},
      {Band::k40, 3, "40 ", Band::k20, Band::k80},  {Band::k20, 4, "20 ", Band::k15, Band::k40},
      {Band::k15, 5, "15 ", Band::k10, Band::k20},  {Band::k10, 6, "10 ", Band::k160, Band::k15},
  };
  // The loop indexes kAllBands by the table's position, so a differing size has to stop the test
  // here; an EXPECT would let the loop read past the end.
  ASSERT_EQ(std::size(cases), kAllBands.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const BandCase& c = cases[i];
    EXPECT_EQ(kAllBands[i], c.band) << c.text;
    EXPECT_EQ(bandNumber(c.band), c.number) << c.text;
    EXPECT_EQ(bandText(c.band), c.text);
    EXPECT_EQ(bandFromText(c.text), c.band) << c.text;
    // The order wraps: k10, number 6, is followed by k160, number 1, and k160 is preceded by k10.
    EXPECT_EQ(nextBand(c.band), c.next) << c.text;
    EXPECT_EQ(previousBand(c.band), c.previous) << c.text;
  }
}

TEST(Band, ATextOfNoBandNamesNone) {
  // "20" lacks its trailing blank, " 20" is padded on the wrong side and "160 " is one character
  // too long.
  for (std::string_view text : {"", "20", " 20", "1G3", "160 ", "2m "})
    EXPECT_EQ(bandFromText(text), std::nullopt) << "\"" << text << "\"";
}

TEST(Mode, TextsNumbersAndDefaultReports) {
  EXPECT_EQ(modeText(Mode::kSsb), "SSB");
  EXPECT_EQ(modeText(Mode::kCw), "CW ");
  EXPECT_EQ(modeNumber(Mode::kSsb), 1);
  EXPECT_EQ(modeNumber(Mode::kCw), 2);
  EXPECT_EQ(defaultReport(Mode::kSsb), "59 ");
  EXPECT_EQ(defaultReport(Mode::kCw), "599");
  EXPECT_EQ(modeFromText("SSB"), Mode::kSsb);
  EXPECT_EQ(modeFromText("CW "), Mode::kCw);
  for (std::string_view text : {"", "CW", "ssb", "FM ", "RTT"})
    EXPECT_EQ(modeFromText(text), std::nullopt) << "\"" << text << "\"";
}

TEST(Location, TheDigitsOfTheParameterFile) {
  EXPECT_EQ(locationNumber(Location::kEurope), 1);
  EXPECT_EQ(locationNumber(Location::kDx), 2);
  // A file's other digit is kept as it is.
  EXPECT_EQ(locationNumber(static_cast<Location>(7)), 7);
}

}  // namespace
}  // namespace kalmo
