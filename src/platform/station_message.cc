/*
 * Turns QSO versions and position descriptions into fixed-size binary messages and back, and
 * builds the topics they travel under. Both encoders start from payloadStart, which gives a zeroed
 * buffer of the final size, and then write at fixed offsets. Both decoders go through
 * payloadPosition first: its size check is what lets the later reads use those offsets. A decoder
 * then builds the topic anew from the payload and takes the message only if it came on that very
 * topic. Nothing is kept between calls, and a message that breaks a rule gives nullopt.
 */
#include "platform/station_message.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kQsoMagic = "KQ", kDescriptionMagic = "KD";
constexpr uint8_t kQsoFormat = 2, kDescriptionFormat = 1;
constexpr size_t kPositionAt = 3, kPositionSize = 7;
constexpr size_t kIndexAt = 10, kVersionAt = 14, kFrequencyAt = 22, kRecordAt = 30;
constexpr size_t kRoleAt = 10, kOnAirAt = 11, kInstanceAt = 12, kClockAt = 20, kProgramAt = 28;
// 44 - 28 - 1 = 15, the last 1 being the length byte at kProgramAt.
constexpr size_t kMaxProgramLength = kDescriptionSize - kProgramAt - 1;
constexpr std::string_view kQsoLeaf = "qso/", kDescriptionLeaf = "desc";

bool isLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// "ab1/p" gives "AB1%2FP", so spellings that differ only in case share one topic.
std::string topicLevel(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string level;
  for (char c : text) {
    if (isLetterOrDigit(c)) {
      level.push_back(upper(c));
    } else {
      // char may be signed: without the cast a byte such as 0xE9 would be negative and index
      // outside kHex instead of giving "%E9".
      auto byte = static_cast<uint8_t>(c);
      level += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return level;
}

// Overwrites size bytes that out must already have, highest first: 300 in 4 bytes is 00 00 01 2C.
// Higher bits that do not fit are cut off.
void putBigEndian(std::string& out, size_t at, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) out[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

uint64_t bigEndian(std::string_view in, size_t at, size_t size) {
  uint64_t value = 0;
  // The cast keeps a byte from 0x80 up from being sign-extended over the bytes gathered before it.
  for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(in[at + i]);
  return value;
}

bool onlyZeros(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

// A text field: its length byte at at, at most size - 1 characters, then
// only zeros.
std::optional<std::string> textField(std::string_view payload, size_t at, size_t size) {
  const std::string_view field = payload.substr(at, size);
  const auto length = static_cast<uint8_t>(field[0]);
  // The length is tested first, since substr throws when its start lies beyond the field. A length
  // of 6 in a field of 7 leaves an empty rest, which passes as zeros.
  if (length >= size || !onlyZeros(field.substr(1 + length))) return std::nullopt;
  return std::string(field.substr(1, length));
}

// Checks nothing: the text must leave room for its length byte in the field, and the zeros after
// it are those of payloadStart.
void putTextField(std::string& out, size_t at, std::string_view text) {
  out[at] = static_cast<char>(text.size());
  out.replace(at + 1, text.size(), text);
}

// The message's mark, format and position, when the payload has the size,
// the mark and the format given and a valid position.
std::optional<std::string> payloadPosition(std::string_view payload, size_t size,
                                           std::string_view magic, uint8_t format) {
  if (payload.size() != size || payload.substr(0, magic.size()) != magic ||
      static_cast<uint8_t>(payload[2]) != format)
    return std::nullopt;
  std::optional<std::string> name = textField(payload, kPositionAt, kPositionSize);
  // Names go in upper case, as the positions' files are found whatever the
  // case: "MULt" would be MULT's file.
  if (!name || !isValidPositionName(*name) ||
      !std::none_of(name->begin(), name->end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return std::nullopt;
  return name;
}

std::string payloadStart(size_t size, std::string_view magic, uint8_t format,
                         std::string_view position) {
  std::string out(size, '\0');
  out.replace(0, magic.size(), magic);
  out[2] = static_cast<char>(format);
  putTextField(out, kPositionAt, position);
  return out;
}

}  // namespace

// Lower case passes here; payloadPosition refuses it on its own, so a name must be in capitals
// before it is encoded.
bool isValidPositionName(std::string_view name) {
  return !name.empty() && name.size() <= 6 &&
         std::all_of(name.begin(), name.end(), isLetterOrDigit);
}

std::string stationTopicRoot(std::string_view stationCall, std::string_view contestName) {
  return "kalmo/" + topicLevel(stationCall) + "/" + topicLevel(contestName);
}

std::string positionTopic(const std::string& root, std::string_view position,
                          std::string_view leaf) {
  return root + "/" + std::string(position) + "/" + std::string(leaf);
}

std::string qsoTopic(const std::string& root, const QsoVersion& qso) {
  return positionTopic(root, qso.position, std::string(kQsoLeaf) + std::to_string(qso.index));
}

std::string descriptionTopic(const std::string& root, std::string_view position) {
  return positionTopic(root, position, kDescriptionLeaf);
}

std::optional<uint32_t> qsoIndexOfTopic(const std::string& root, std::string_view position,
                                        std::string_view topic) {
  const std::string start = positionTopic(root, position, kQsoLeaf);
  if (!topic.starts_with(start)) return std::nullopt;
  const std::string_view digits = topic.substr(start.size());
  // Four digits are enough for kMaxLinkIndex and cannot overflow stoul; 5001 to 9999 are refused
  // below. Refusing a leading zero rules out index 0 and a second spelling such as "07".
  if (digits.empty() || digits.size() > 4 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto index = static_cast<uint32_t>(std::stoul(std::string(digits)));
  if (index > kMaxLinkIndex) return std::nullopt;
  return index;
}

// "+" stands for any one level in an MQTT subscription. It works as the position because
// positionTopic, unlike stationTopicRoot, escapes nothing.
std::vector<std::string> stationSubscriptions(const std::string& root) {
  return {descriptionTopic(root, "+"), positionTopic(root, "+", std::string(kQsoLeaf) + "+")};
}

std::string encodeQsoMessage(const QsoVersion& qso) {
  std::string out = payloadStart(kLinkMessageSize, kQsoMagic, kQsoFormat, qso.position);
  putBigEndian(out, kIndexAt, qso.index, 4);
  putBigEndian(out, kVersionAt, qso.version, 8);
  putBigEndian(out, kFrequencyAt, qso.frequencyHz, 8);
  std::copy(qso.record.begin(), qso.record.end(), out.begin() + kRecordAt);
  return out;
}

std::optional<QsoVersion> decodeQsoMessage(const std::string& root, std::string_view topic,
                                           std::string_view payload) {
  std::optional<std::string> position =
      payloadPosition(payload, kLinkMessageSize, kQsoMagic, kQsoFormat);
  if (!position) return std::nullopt;
  QsoVersion qso;
  qso.position = *position;
  qso.index = static_cast<uint32_t>(bigEndian(payload, kIndexAt, 4));
  qso.version = bigEndian(payload, kVersionAt, 8);
  qso.frequencyHz = bigEndian(payload, kFrequencyAt, 8);
  if (qso.index < 1 || qso.index > kMaxLinkIndex || qso.version == 0 ||
      qso.version > kMaxLinkVersion)
    return std::nullopt;
  std::copy(payload.begin() + kRecordAt, payload.end(), qso.record.begin());
  if (topic != qsoTopic(root, qso)) return std::nullopt;  // not where its owner publishes
  return qso;
}

std::string encodeDescription(const PositionDescription& d) {
  std::string out =
      payloadStart(kDescriptionSize, kDescriptionMagic, kDescriptionFormat, d.position);
  out[kRoleAt] = static_cast<char>(d.role);
  out[kOnAirAt] = d.onAir ? 1 : 0;
  putBigEndian(out, kInstanceAt, d.instance, 8);
  putBigEndian(out, kClockAt, d.clockUs, 8);
  // A longer version text is cut to 15 characters; uncut, it would grow the message past the 44
  // bytes the decoder demands.
  putTextField(out, kProgramAt, std::string_view(d.program).substr(0, kMaxProgramLength));
  return out;
}

std::optional<PositionDescription> decodeDescription(const std::string& root,
                                                     std::string_view topic,
                                                     std::string_view payload) {
  std::optional<std::string> position =
      payloadPosition(payload, kDescriptionSize, kDescriptionMagic, kDescriptionFormat);
  if (!position || topic != descriptionTopic(root, *position)) return std::nullopt;
  const auto role = static_cast<uint8_t>(payload[kRoleAt]);
  const auto onAir = static_cast<uint8_t>(payload[kOnAirAt]);
  std::optional<std::string> program =
      textField(payload, kProgramAt, kDescriptionSize - kProgramAt);
  // The role is checked before the cast below, with kMultiplier as the highest value: a role added
  // after it must move this bound.
  if (role > static_cast<uint8_t>(PositionRole::kMultiplier) || onAir > 1 || !program ||
      !std::all_of(program->begin(), program->end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    return std::nullopt;
  PositionDescription d;
  d.position = *position;
  d.role = static_cast<PositionRole>(role);
  d.onAir = onAir == 1;
  d.instance = bigEndian(payload, kInstanceAt, 8);
  d.clockUs = bigEndian(payload, kClockAt, 8);
  d.program = *program;
  // 0 is PositionDescription's default, so a description encoded without an instance is not taken.
  if (d.instance == 0) return std::nullopt;
  return d;
}

}  // namespace platform
