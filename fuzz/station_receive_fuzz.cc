// What the station link receives, on any bytes, along its whole path: each
// message (a byte that picks the topic, then a payload of a QSO's size)
// decoded as the link decodes it and taken by a position's desk into the
// union, the other position's file and the score. Whatever comes, every
// record of a position's file is a place not heard of or one the union
// takes, the file reaches no further than the places the union knows, and
// it reads back as the union holds it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "contest/prefix_list.h"
#include "contest/station_union.h"
#include "desk/log_file.h"
#include "desk/station_sync.h"
#include "memory_logger.h"
#include "platform/station_message.h"
#include "support/fake_station_link.h"

namespace {

constexpr size_t kMessageSize = 1 + platform::kLinkMessageSize;
const char* const kPositions[] = {"MULT", "M2", "RUN"};

// The topic the selector byte gives a payload: its own, another owner's,
// another QSO's, or another station's.
std::string topicFor(uint8_t selector, std::string_view payload, const std::string& root) {
  const auto length = static_cast<uint8_t>(payload[3]);
  const std::string position(payload.substr(4, length < 7 ? length : 6));
  uint32_t index = 0;
  for (int i = 0; i < 4; ++i) index = index << 8 | static_cast<uint8_t>(payload[10 + i]);
  const std::string base = selector % 4 == 3 ? platform::stationTopicRoot("SM5XY", "TEST") : root;
  return platform::positionTopic(base, selector % 4 == 1 ? kPositions[selector / 4 % 3] : position,
                                 "qso/" + std::to_string(selector % 4 == 2 ? index + 1 : index));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::MemoryLogger run;
  kalmo::Logger& logger = *run.logger;
  logger.params.stationCall = "SM5XX";
  logger.scoring.prefixTable = kalmo::parsePrefixList({"SM  SM5,SM6,", "OH  OH1,OH2,"});
  logger.log.logCapacity = 20;
  kalmo::allocateTables(logger.log);
  testing_support::FakeStationLink* link = nullptr;
  logger.station.openLink = [&link](std::string_view, std::string_view) {
    auto made = std::make_unique<testing_support::FakeStationLink>("RUN");
    link = made.get();
    return made;
  };
  kalmo::startStation(logger);
  const std::string root = platform::stationTopicRoot("SM5XX", "TEST");
  for (size_t at = 0; at + kMessageSize <= size; at += kMessageSize) {
    const std::string_view payload(reinterpret_cast<const char*>(data + at + 1),
                                   platform::kLinkMessageSize);
    const std::optional<platform::QsoVersion> qso =
        platform::decodeQsoMessage(root, topicFor(data[at], payload, root), payload);
    if (qso && qso->position != "RUN") link->deliver(*qso);
    kalmo::pollStation(logger);
  }
  const kalmo::RecordCheck check{logger.scoring, logger.params.location};
  for (const auto& [position, qsos] : logger.station.others.positions()) {
    const std::string name = kalmo::positionFileName("TEST", position);
    const std::string bytes = run.memory.exists(name) ? run.memory.read(name) : "";
    if (bytes != logger.station.others.positionBytes(position)) __builtin_trap();
    if (bytes.size() % kalmo::QsoRecord::kSize != 0) __builtin_trap();
    for (size_t k = 1; k <= bytes.size() / kalmo::QsoRecord::kSize; ++k) {
      const std::string_view record = std::string_view(bytes).substr(
          (k - 1) * kalmo::QsoRecord::kSize, kalmo::QsoRecord::kSize);
      if (record == std::string(kalmo::QsoRecord::kSize, '\0')) continue;
      if (!kalmo::isSoundRecord(kalmo::QsoRecord::fromBytes(record), static_cast<uint32_t>(k),
                                check))
        __builtin_trap();
    }
    if (!bytes.empty() && !qsos.back().known) __builtin_trap();  // no place beyond the last known
    kalmo::StationUnion read;
    read.loadPosition(check, position, bytes);
    if (read.positionBytes(position) != bytes) __builtin_trap();
  }
  return 0;
}
