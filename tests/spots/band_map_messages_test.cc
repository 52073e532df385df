/*
 * Pins down the text form of two messages, a tune and a shared spot, by encoding values, comparing
 * the exact text and decoding it again. Both forms are a tag, a time and a body parted by single
 * blanks, and the decoders must return an empty optional for every malformed payload listed.
 */
#include "spots/band_map_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace kalmo {
namespace {

TEST(TuneMessage, WhatIsSentIsWhatIsTaken) {
  // Covers a tune with and without a call, frequency 0 and kMaxTuneHz itself, so the upper limit
  // is inclusive.
  for (const PositionTune& tune :
       {PositionTune{14'025'000, "SM5ABC", 1'767'600'000'000'000}, PositionTune{0, "", 1},
        PositionTune{3'512'300, "OH0/SM5ABC", 99}, PositionTune{kMaxTuneHz, "", 12}}) {
    const std::string payload = encodeTune(tune);
    EXPECT_EQ(decodeTune(payload), tune) << payload;
  }
  // The text puts the time before the frequency, the reverse of the struct's order. An empty call
  // drops its blank too, since decodeTune refuses a trailing one.
  EXPECT_EQ(encodeTune({14'025'000, "SM5ABC", 7}), "KT1 7 14025000 SM5ABC");
  EXPECT_EQ(encodeTune({14'025'000, "", 7}), "KT1 7 14025000");
}

TEST(TuneMessage, AnythingElseIsNoTune) {
  const std::string longCall(kMaxSpotCallLength + 1, 'A');
  for (const char* payload : {
           "",
           "KT1",
           "KT1 ",
           "KT1 7",
           "KT1 7 ",
           "KT1 7 14025000 ",         // a blank and no call
           "KT1 7 14025000  SM5ABC",  // two blanks
           "KT2 7 14025000 SM5ABC",   // another format
           "kt1 7 14025000 SM5ABC",
           "KT1 0 14025000 SM5ABC",  // no time
           "KT1 07 14025000",        // a leading zero
           "KT1 -7 14025000",
           "KT1 7 +14025000",
           "KT1 7 14025000.5",
           "KT1 7 10000000001",                  // beyond any band
           "KT1 99999999999999999999 14025000",  // beyond 64 bits
           "KT1 7 14025000 sm5abc",              // a call in lower case
           "KT1 7 14025000 SM5?BC",              // a pattern
           "KT1 7 14025000 SM5ABC extra",        // more than a call
           "KT1 7 14025000 SM5\x1b[2JABC",       // a terminal's control sequence
           "KT1 7 14025000 SM5ABC\n",
       })
    EXPECT_FALSE(decodeTune(payload)) << payload;
  EXPECT_FALSE(decodeTune("KT1 7 14025000 " + longCall));
  // The explicit length 15 keeps the NUL after the 14 visible characters. Built from the pointer
  // alone, the string would stop before it and be a valid tune without a call.
  EXPECT_FALSE(decodeTune(std::string("KT1 7 14025000\0", 15)));
}

TEST(TuneMessage, TheEntryLinesCallGoesWhenItIsMadeOfCallCharacters) {
  EXPECT_EQ(tuneCall("SM5ABC"), "SM5ABC");
  // An unfinished call passes: the characters are checked, not the shape of a whole call.
  EXPECT_EQ(tuneCall("OH0/SM"), "OH0/SM");
  EXPECT_EQ(tuneCall(""), "");
  EXPECT_EQ(tuneCall("SM5?BC"), "");
  // Lower case is not folded but gives an empty call, and so does a call one character too long,
  // which is not cut to fit.
  EXPECT_EQ(tuneCall("sm5abc"), "");
  EXPECT_EQ(tuneCall(std::string(kMaxSpotCallLength + 1, 'A')), "");
}

TEST(SharedSpotMessage, CarriesTheLineAndWhenItWasHeard) {
  const std::string line = "DX de SM5XYZ-#: 14025.0 OH2BH CW 24 dB 28 WPM CQ 1234Z";
  const std::string payload = encodeSharedSpot(line, 1'767'600'000'000'000);
  EXPECT_EQ(payload, "KS1 1767600000000000 " + line);
  const std::optional<SharedSpot> got = decodeSharedSpot(payload);
  // Stops the test before an empty optional is dereferenced below.
  ASSERT_TRUE(got);
  EXPECT_EQ(got->heardUs, 1'767'600'000'000'000u);
  EXPECT_EQ(got->line, line);
  EXPECT_EQ(got->report.call, "OH2BH");
  EXPECT_EQ(got->report.frequencyHz, 14'025'000);
  EXPECT_EQ(got->report.spotter, "SM5XYZ-#");
}

TEST(SharedSpotMessage, AnythingElseIsNoSpot) {
  const std::string line = "DX de SM5XYZ: 14025.0 OH2BH comment 1234Z";
  for (const std::string& payload : {
           std::string(""),
           std::string("KS1"),
           std::string("KS1 ") + line,  // no time
           std::string("KS1 0 ") + line,
           std::string("KS1  7 ") + line,
           std::string("KS2 7 ") + line,
           std::string("KS1 7"),
           std::string("KS1 7 "),
           std::string("KS1 7 To ALL de SM5XYZ: hello"),  // a node's talk, no spot
           std::string("KS1 7 DX de SM5XYZ: 14025.0 OH2BH comment"),
           std::string("KS1 7 ") + line + std::string(200, ' ') + "X",
           std::string("KS1 7 DX de SM5XYZ: 14025.0 OH2\x1b[2JBH comment 1234Z"),
       })
    EXPECT_FALSE(decodeSharedSpot(payload)) << payload;
}

}  // namespace
}  // namespace kalmo
