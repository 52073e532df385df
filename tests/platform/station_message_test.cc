/*
 * Encodes QSO versions and position descriptions into messages of a fixed size, and checks that
 * decoding gives back the same value or nothing at all. Decoding takes the topic together with the
 * payload, because the two have to agree on who sent it and, for a QSO, on its index. The refusal
 * tests start from a message that decodes and then change its bytes, its length or its topic, so
 * they rely on the round trips tested before them.
 */
#include "platform/station_message.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The call is put in capitals, and "/" and "+" are escaped, since in a topic they separate levels
// and stand for any one level.
const std::string kRoot = stationTopicRoot("OH0/sm5abc", "sac+26");

QsoVersion sample() {
  // The remainder keeps the index below kMaxLinkIndex. The version has eight different bytes, so a
  // wrong byte order would show in the encoded message.
  QsoVersion q{"MULT", 4711 % kMaxLinkIndex, 0x0102030405060708ull, 7'012'500, {}};
  for (size_t i = 0; i < q.record.size(); ++i) q.record[i] = static_cast<uint8_t>(0xC0 + i);
  return q;
}

TEST(StationMessage, TopicsKeepTheCallAndContestInOneLevelEach) {
  EXPECT_EQ(kRoot, "kalmo/OH0%2FSM5ABC/SAC%2B26");
  // The percent sign is escaped too, as %25, so a name that already contains "%23" cannot be taken
  // for one with "#".
  EXPECT_EQ(stationTopicRoot("SM5ABC", "A#B C%"), "kalmo/SM5ABC/A%23B%20C%25");
  // The first "+" matches any position and the last one any index. A topic such as MULT/freq
  // matches neither pattern.
  EXPECT_EQ(stationSubscriptions(kRoot),
            (std::vector<std::string>{"kalmo/OH0%2FSM5ABC/SAC%2B26/+/desc",
                                      "kalmo/OH0%2FSM5ABC/SAC%2B26/+/qso/+"}));
  // Everything of a position lies below its name, where an access list can
  // let it alone write.
  EXPECT_EQ(qsoTopic(kRoot, sample()),
            "kalmo/OH0%2FSM5ABC/SAC%2B26/MULT/qso/" + std::to_string(sample().index));
  EXPECT_EQ(descriptionTopic(kRoot, "MULT"), "kalmo/OH0%2FSM5ABC/SAC%2B26/MULT/desc");
  EXPECT_EQ(positionTopic(kRoot, "MULT", "freq"), "kalmo/OH0%2FSM5ABC/SAC%2B26/MULT/freq");
  // Two contests of one station, and two stations, never share a topic.
  EXPECT_NE(stationTopicRoot("SM5ABC", "SAC26"), stationTopicRoot("SM5ABC", "SAC25"));
  // Unescaped, both would be kalmo/SM5/ABC/X.
  EXPECT_NE(stationTopicRoot("SM5/ABC", "X"), stationTopicRoot("SM5", "ABC/X"));
}

TEST(StationMessage, AVersionGoesThroughByteForByte) {
  QsoVersion q = sample();
  std::string bytes = encodeQsoMessage(q);
  ASSERT_EQ(bytes.size(), kLinkMessageSize);
  // Mark KQ, format 2, name length 4, then the name filled with zeros to six bytes. The explicit
  // length 10 is needed because the literal would otherwise end at its first zero.
  EXPECT_EQ(bytes.substr(0, 10), std::string("KQ\x02\x04MULT\0\0", 10));
  // The version is stored with its highest byte first, at offset 14 after the four bytes of the
  // index.
  EXPECT_EQ(bytes.substr(14, 8), "\x01\x02\x03\x04\x05\x06\x07\x08");
  EXPECT_EQ(decodeQsoMessage(kRoot, qsoTopic(kRoot, q), bytes), q);

  // Values at the edge that must still pass: frequency 0, a short name with a digit, and the
  // highest index itself.
  QsoVersion unknownFrequency = q;
  unknownFrequency.frequencyHz = 0;
  unknownFrequency.position = "R1";
  unknownFrequency.index = kMaxLinkIndex;
  EXPECT_EQ(decodeQsoMessage(kRoot, qsoTopic(kRoot, unknownFrequency),
                             encodeQsoMessage(unknownFrequency)),
            unknownFrequency);
}

TEST(StationMessage, AnythingElseIsRefused) {
  const QsoVersion q = sample();
  const std::string good = encodeQsoMessage(q);
  const std::string topic = qsoTopic(kRoot, q);
  // Overwrites bytes in place, so the size stays right and the refusal has to come from the
  // content.
  auto with = [&](size_t at, std::string_view bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string topic;
    std::string payload;
  };
  // The lower-case name is changed in topic and payload alike, so a mismatch between them cannot
  // be what refuses it. The index bytes 13 89 are 5001. The last cases pair the good payload with
  // a wrong topic, so there the topic alone decides.
  const std::vector<Case> cases = {
      {"empty", topic, ""},
      {"one byte short", topic, good.substr(1)},
      {"one byte long", topic, good + '\0'},
      {"a megabyte", topic, std::string(1 << 20, 'K')},
      {"another mark", topic, with(0, "KX")},
      {"another format", topic, with(2, "\x01")},
      {"no position", topic, with(3, std::string(7, '\0'))},
      {"a position too long", topic, with(3, "\x07MULTIPL")},
      {"a position not letters", topic, with(3, "\x04MU-T")},
      {"a position in lower case", kRoot + "/MULt/qso/" + std::to_string(q.index), with(4, "MULt")},
      {"bytes after the position", topic, with(3, std::string("\x02MUL\0\0\0", 7))},
      {"index 0", topic, with(10, std::string(4, '\0'))},
      {"an index past the table", topic, with(10, std::string("\0\0\x13\x89", 4))},
      {"version 0", topic, with(14, std::string(8, '\0'))},
      {"a version past the highest", topic, with(14, "\x80")},
      {"another owner's topic", kRoot + "/RUN/qso/" + std::to_string(q.index), good},
      {"another QSO's topic", kRoot + "/MULT/qso/1", good},
      {"the topic of the format before", kRoot + "/MULT/" + std::to_string(q.index), good},
      {"the description's topic", descriptionTopic(kRoot, "MULT"), good},
      {"another station's topic", qsoTopic(stationTopicRoot("SM5XYZ", "SAC+26"), q), good},
      {"a deeper topic", topic + "/x", good},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeQsoMessage(kRoot, c.topic, c.payload), std::nullopt) << c.what;
}

PositionDescription sampleDescription() {
  return {
      "MULT", PositionRole::kMultiplier, "kalmo 4.02", 0x8877665544332211ull, 0x0005F0E1D2C3B4A5ull,
      true};
}

TEST(StationMessage, ADescriptionGoesThroughByteForByte) {
  const PositionDescription d = sampleDescription();
  const std::string bytes = encodeDescription(d);
  ASSERT_EQ(bytes.size(), kDescriptionSize);
  // The last two bytes are the role, 2 for kMultiplier, and 1 for on the air.
  EXPECT_EQ(bytes.substr(0, 12), std::string("KD\x01\x04MULT\0\0\x02\x01", 12));
  EXPECT_EQ(bytes.substr(12, 8), "\x88\x77\x66\x55\x44\x33\x22\x11");
  // The program has a length byte, here 10, and fifteen bytes of text filled up with zeros.
  EXPECT_EQ(bytes.substr(28), std::string("\x0Akalmo 4.02") + std::string(5, '\0'));
  EXPECT_EQ(decodeDescription(kRoot, descriptionTopic(kRoot, "MULT"), bytes), d);
  // A position that is off the air, has no role and names no program is still a valid description.
  PositionDescription gone = d;
  gone.onAir = false;
  gone.role = PositionRole::kNone;
  gone.program = "";
  EXPECT_EQ(decodeDescription(kRoot, descriptionTopic(kRoot, "MULT"), encodeDescription(gone)),
            gone);
}

TEST(StationMessage, AnyOtherDescriptionIsRefused) {
  const std::string good = encodeDescription(sampleDescription());
  const std::string topic = descriptionTopic(kRoot, "MULT");
  auto with = [&](size_t at, std::string_view bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Length 0x10 is 16, one more than the text field holds. Offset 43 is the last byte of the
  // message, which must be zero after a ten-letter program.
  const struct {
    const char* what;
    std::string topic, payload;
  } cases[] = {
      {"empty", topic, ""},
      {"one byte short", topic, good.substr(1)},
      {"one byte long", topic, good + '\0'},
      {"a QSO's mark", topic, with(0, "KQ")},
      {"another format", topic, with(2, "\x02")},
      {"no position", topic, with(3, std::string(7, '\0'))},
      {"a position in lower case", descriptionTopic(kRoot, "MULt"), with(4, "MULt")},
      {"a part of no kind", topic, with(10, "\x03")},
      {"neither on the air nor gone", topic, with(11, "\x02")},
      {"instance 0", topic, with(12, std::string(8, '\0'))},
      {"a program too long", topic, with(28, "\x10")},
      {"a program with an escape", topic, with(29, "\x1B")},
      {"bytes after the program", topic, with(43, "x")},
      {"another position's topic", descriptionTopic(kRoot, "RUN"), good},
      {"a QSO's topic", kRoot + "/MULT/qso/1", good},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decodeDescription(kRoot, c.topic, c.payload), std::nullopt) << c.what;
}

// An index has one spelling: 017 is refused though 17 is valid. The range is 1 to 5000, and
// 99999999999, too large for 32 bits, must be refused and not wrapped.
TEST(StationMessage, TheIndexOfAPositionsQsoTopic) {
  EXPECT_EQ(qsoIndexOfTopic(kRoot, "MULT", kRoot + "/MULT/qso/17"), 17u);
  EXPECT_EQ(qsoIndexOfTopic(kRoot, "MULT", kRoot + "/MULT/qso/5000"), 5000u);
  for (const std::string topic :
       {kRoot + "/MULT/qso/0", kRoot + "/MULT/qso/017", kRoot + "/MULT/qso/5001",
        kRoot + "/MULT/qso/", kRoot + "/MULT/qso/1x", kRoot + "/MULT/desc", kRoot + "/RUN/qso/1",
        kRoot + "/MULT/qso/99999999999"})
    EXPECT_EQ(qsoIndexOfTopic(kRoot, "MULT", topic), std::nullopt) << topic;
}

TEST(StationMessage, PositionNames) {
  // One to six letters or digits, six being the room a message has for the name. Lower case is
  // valid here, although the decoders refuse it.
  for (const char* name : {"R", "RUN", "mult", "M2", "ABC123"})
    EXPECT_TRUE(isValidPositionName(name)) << name;
  for (const char* name : {"", "ABC1234", "R-1", "R/1", "R 1", "R+", "R#"})
    EXPECT_FALSE(isValidPositionName(name)) << name;
}

}  // namespace
}  // namespace platform
