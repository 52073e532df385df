// The bytes of the station link on the broker. Every QSO has a topic of its
// own under its owner's position,
//   kalmo/<station call>/<contest>/<position>/<index>
// (call and contest in upper case; any byte but a letter or digit as %XX, so
// that "/", "+" and "#" in them never make a level or a wildcard), and its
// newest version is the retained message there:
//   0..1   "KQ"
//   2      format, 1
//   3..9   the position: length byte 1..6, letters and digits, zeros after
//   10..13 the index, big-endian, 1..kMaxLinkIndex
//   14..21 the version, big-endian, not 0
//   22..29 the frequency in Hz, big-endian, 0 when not known
//   30..87 the 58-byte QSO record
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/station_link.h"

namespace platform {

inline constexpr size_t kLinkMessageSize = 30 + kLinkRecordSize;
inline constexpr uint32_t kMaxLinkIndex = 5000;  // the log table's limit

// 1 to 6 letters or digits.
bool isValidPositionName(std::string_view name);

// What a station's messages live under: "kalmo/<call>/<contest>".
std::string stationTopicRoot(std::string_view stationCall, std::string_view contestName);
// The topic of one QSO of a position.
std::string qsoTopic(const std::string& root, const QsoVersion& qso);
// The subscription that takes every position's QSOs of the station.
std::string stationSubscription(const std::string& root);

std::string encodeQsoMessage(const QsoVersion& qso);
// The QSO of a message on topic, when the payload is well formed and its owner
// and index are the topic's; nullopt otherwise.
std::optional<QsoVersion> decodeQsoMessage(const std::string& root, std::string_view topic,
                                           std::string_view payload);

}  // namespace platform
