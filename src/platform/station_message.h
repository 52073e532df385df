// The bytes of the station link on the broker. Each position has its own
// topics under the station's root,
//   kalmo/<station call>/<contest>/<position>/...
// (call and contest in upper case; any byte but a letter or digit as %XX, so
// that "/", "+" and "#" in them never make a level or a wildcard), so that a
// broker's access list can let each position write only below its own name.
// Every QSO has a topic of its own there, <position>/qso/<index>, whose
// retained message is its newest version:
//   0..1   "KQ"
//   2      format, 2
//   3..9   the position: length byte 1..6, capitals and digits, zeros after
//   10..13 the index, big-endian, 1..kMaxLinkIndex
//   14..21 the version, big-endian, 1..kMaxLinkVersion
//   22..29 the frequency in Hz, big-endian, 0 when not known
//   30..87 the 58-byte QSO record
// and <position>/desc holds what the position says of itself, retained (the
// broker's last will puts the same with "gone" there when it loses the
// position):
//   0..1   "KD"
//   2      format, 1
//   3..9   the position, as in a QSO
//   10     its part: 0 none, 1 running, 2 multiplier
//   11     1 on the air, 0 gone
//   12..19 the instance, big-endian, not 0
//   20..27 its clock, µs of UTC, big-endian
//   28     the length of the program's version, 0..15
//   29..43 the program's version, printable ASCII, zeros after
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/station_link.h"

namespace platform {

inline constexpr size_t kLinkMessageSize = 30 + kLinkRecordSize;
inline constexpr size_t kDescriptionSize = 44;
inline constexpr uint32_t kMaxLinkIndex = 5000;  // the log table's limit
// The highest version a message may carry: a position that finds another
// version on its own topic answers it with a higher one.
inline constexpr uint64_t kMaxLinkVersion = (uint64_t{1} << 63) - 1;

// 1 to 6 letters or digits.
bool isValidPositionName(std::string_view name);

// What a station's messages live under: "kalmo/<call>/<contest>".
std::string stationTopicRoot(std::string_view stationCall, std::string_view contestName);
// A topic of a position's own: "<root>/<position>/<leaf>". What a position
// says besides its QSOs and its description goes under a leaf of its own.
std::string positionTopic(const std::string& root, std::string_view position,
                          std::string_view leaf);
// The topic of one QSO of a position.
std::string qsoTopic(const std::string& root, const QsoVersion& qso);
// The topic of a position's description.
std::string descriptionTopic(const std::string& root, std::string_view position);
// The index of a QSO topic of position; nullopt for any other topic.
std::optional<uint32_t> qsoIndexOfTopic(const std::string& root, std::string_view position,
                                        std::string_view topic);
// The subscriptions that take every position's description and QSOs.
std::vector<std::string> stationSubscriptions(const std::string& root);

std::string encodeQsoMessage(const QsoVersion& qso);
// The QSO of a message on topic, when the payload is well formed and its owner
// and index are the topic's; nullopt otherwise.
std::optional<QsoVersion> decodeQsoMessage(const std::string& root, std::string_view topic,
                                           std::string_view payload);

std::string encodeDescription(const PositionDescription& description);
// The description of a message on topic, when the payload is well formed and
// its position is the topic's; nullopt otherwise.
std::optional<PositionDescription> decodeDescription(const std::string& root,
                                                     std::string_view topic,
                                                     std::string_view payload);

}  // namespace platform
