// A message from the broker, any bytes: the first byte picks the topic (the
// payload's own, another position's, another QSO's, another station's), the
// rest is the payload. What the decoder takes must be a QSO of this station
// on its own topic that encodes to the same bytes; what the union takes must
// be sound and its position's file must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "contest/station_union.h"
#include "platform/station_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string root = platform::stationTopicRoot("SM5XX", "SAC26");
  const std::string_view payload(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string topic;
  if (payload.size() == platform::kLinkMessageSize) {
    // The topic the payload names, or one level changed.
    const auto length = static_cast<uint8_t>(payload[3]);
    const std::string position(payload.substr(4, length < 7 ? length : 6));
    uint32_t index = 0;
    for (int i = 0; i < 4; ++i) index = index << 8 | static_cast<uint8_t>(payload[10 + i]);
    const std::string base = data[0] % 4 == 3 ? platform::stationTopicRoot("SM5XY", "SAC26") : root;
    topic = platform::positionTopic(base, data[0] % 4 == 1 ? "X" : position,
                                    "qso/" + std::to_string(data[0] % 4 == 2 ? index + 1 : index));
  } else {
    topic = root + "/RUN/qso/1";
  }
  const std::optional<platform::QsoVersion> qso = platform::decodeQsoMessage(root, topic, payload);
  if (!qso) return 0;
  if (topic != platform::qsoTopic(root, *qso) || !platform::isValidPositionName(qso->position) ||
      platform::encodeQsoMessage(*qso) != payload)
    __builtin_trap();
  kalmo::ScoringState scoring;
  scoring.prefixTable = kalmo::parsePrefixList({"SM  SM5,SM6,", "OH  OH1,OH2,"});
  const kalmo::RecordCheck check{scoring, kalmo::Location::kEurope};
  kalmo::StationUnion station;
  if (station.take(check, *qso) == kalmo::StationUnion::Outcome::kRefused) return 0;
  const kalmo::StationUnion::Qso& taken = station.positions().at(qso->position)[qso->index];
  if (!kalmo::isSoundRecord(taken.record, qso->index, check)) __builtin_trap();
  kalmo::StationUnion read;
  read.loadPosition(check, qso->position, station.positionBytes(qso->position));
  if (read.positionBytes(qso->position) != station.positionBytes(qso->position)) __builtin_trap();
  return 0;
}
