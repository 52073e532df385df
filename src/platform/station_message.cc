/*
 * Converts QSO versions to and from the fixed 88-byte message and builds the topics they travel
 * under. stationTopicRoot makes the root that qsoTopic and stationSubscription extend.
 * encodeQsoMessage writes each field at its offset; decodeQsoMessage checks and reads them back,
 * and accepts the result only when qsoTopic gives the very topic the message came on.
 */
#include "platform/station_message.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::string_view kMagic = "KQ";
constexpr uint8_t kFormat = 1;
constexpr size_t kPositionAt = 3, kPositionSize = 7, kIndexAt = 10, kVersionAt = 14,
                 kFrequencyAt = 22, kRecordAt = 30;

bool isLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The call "dl1/p" becomes "DL1%2FP", which stays a single topic level.
std::string topicLevel(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string level;
  for (char c : text) {
    if (isLetterOrDigit(c)) {
      level.push_back(upper(c));
    } else {
      // Without the cast, a byte above 127 could be a negative char and give a negative index into
      // kHex.
      auto byte = static_cast<uint8_t>(c);
      level += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return level;
}

// Most significant byte first: with size 4, the value 258 is stored as 0, 0, 1, 2.
void putBigEndian(std::string& out, size_t at, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) out[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

uint64_t bigEndian(std::string_view in, size_t at, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(in[at + i]);
  return value;
}

// The position of a payload: its length byte, its letters, then only zeros.
std::optional<std::string> payloadPosition(std::string_view payload) {
  std::string_view field = payload.substr(kPositionAt, kPositionSize);
  auto length = static_cast<uint8_t>(field[0]);
  // The length byte shares the 7-byte field with the name, so at most 6 letters fit. A larger
  // value would start the zero check below beyond the end of the field.
  if (length >= kPositionSize) return std::nullopt;
  std::string name(field.substr(1, length));
  if (!isValidPositionName(name)) return std::nullopt;
  if (!std::all_of(field.begin() + 1 + length, field.end(), [](char c) { return c == 0; }))
    return std::nullopt;
  return name;
}

}  // namespace

bool isValidPositionName(std::string_view name) {
  return !name.empty() && name.size() <= 6 &&
         std::all_of(name.begin(), name.end(), isLetterOrDigit);
}

std::string stationTopicRoot(std::string_view stationCall, std::string_view contestName) {
  return "kalmo/" + topicLevel(stationCall) + "/" + topicLevel(contestName);
}

std::string qsoTopic(const std::string& root, const QsoVersion& qso) {
  return root + "/" + qso.position + "/" + std::to_string(qso.index);
}

std::string stationSubscription(const std::string& root) {
  return root + "/+/+";
}

// The caller must pass a valid position name: its length goes into one byte and its letters into
// the six after it.
std::string encodeQsoMessage(const QsoVersion& qso) {
  // The zero fill supplies the padding after a short name that payloadPosition insists on.
  std::string out(kLinkMessageSize, '\0');
  out.replace(0, kMagic.size(), kMagic);
  out[2] = static_cast<char>(kFormat);
  out[kPositionAt] = static_cast<char>(qso.position.size());
  out.replace(kPositionAt + 1, qso.position.size(), qso.position);
  putBigEndian(out, kIndexAt, qso.index, 4);
  putBigEndian(out, kVersionAt, qso.version, 8);
  putBigEndian(out, kFrequencyAt, qso.frequencyHz, 8);
  std::copy(qso.record.begin(), qso.record.end(), out.begin() + kRecordAt);
  return out;
}

std::optional<QsoVersion> decodeQsoMessage(const std::string& root, std::string_view topic,
                                           std::string_view payload) {
  // The size is tested first, so the fixed offsets used below all lie inside the payload.
  if (payload.size() != kLinkMessageSize || payload.substr(0, kMagic.size()) != kMagic ||
      static_cast<uint8_t>(payload[2]) != kFormat)
    return std::nullopt;
  QsoVersion qso;
  std::optional<std::string> position = payloadPosition(payload);
  if (!position) return std::nullopt;
  qso.position = *position;
  qso.index = static_cast<uint32_t>(bigEndian(payload, kIndexAt, 4));
  qso.version = bigEndian(payload, kVersionAt, 8);
  qso.frequencyHz = bigEndian(payload, kFrequencyAt, 8);
  if (qso.index < 1 || qso.index > kMaxLinkIndex || qso.version == 0) return std::nullopt;
  std::copy(payload.begin() + kRecordAt, payload.end(), qso.record.begin());
  // The topic is rebuilt from the decoded owner and index, so a payload naming A's QSO 7 is
  // refused under B's topic or under index 8.
  if (topic != qsoTopic(root, qso)) return std::nullopt;  // not where its owner publishes
  return qso;
}

}  // namespace platform
