// The link between the positions of one station: each position publishes
// the current version of every QSO it logged and receives the other
// positions' versions. A QSO belongs to the position that logged it; the
// link stamps its own position and a version number on what it publishes,
// so a position never speaks for another. Each position also tells the
// others what it is (its name, its part, its program, which run of it) and
// whether it is on the air, so that every position knows the same station. Nothing here ever waits
// for the network: publish queues, takeReceived and status only read what the link's own thread has
// gathered, and that thread tells through the arrival hook when there is something new to read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr size_t kLinkRecordSize = 58;  // the QSO record, as in the log file
inline constexpr size_t kMaxPositionMessageSize = 4096;
inline constexpr size_t kMaxPositionMessagesWaiting = 1024;
using LinkRecord = std::array<uint8_t, kLinkRecordSize>;

// One version of one position's QSO.
struct QsoVersion {
  std::string position;      // the owner: 1 to 6 letters or digits
  uint32_t index = 0;        // the QSO's place in its owner's log, from 1
  uint64_t version = 0;      // grows with every change of that QSO; the newest wins
  uint64_t frequencyHz = 0;  // 0: not known
  LinkRecord record{};

  bool operator==(const QsoVersion&) const = default;
};

// A position's part in a station with one transmitter (net.role).
enum class PositionRole : uint8_t { kNone, kRunning, kMultiplier };

// What a position says of itself.
struct PositionDescription {
  std::string position;
  PositionRole role = PositionRole::kNone;
  std::string program;    // the program's version, up to 15 characters
  uint64_t instance = 0;  // which kalmo runs the position: the same across its restarts
  uint64_t clockUs = 0;   // its UTC clock when it said so, in µs
  bool onAir = false;     // false: gone (quit, or lost by the broker)

  bool operator==(const PositionDescription&) const = default;
};

// What another position published under a leaf of its own topics.
struct PositionMessage {
  std::string position;
  std::string leaf;
  std::string payload;

  bool operator==(const PositionMessage&) const = default;
};

struct StationLinkStatus {
  bool connected = false;
  // The broker was reached in this run: what is wrong now is its loss.
  bool everConnected = false;
  size_t waiting = 0;  // own QSO versions the broker has not yet confirmed
  size_t dropped = 0;  // messages refused: malformed, oversized, wrong owner
  size_t foreign = 0;  // messages on this position's topics it did not publish, each answered
  // Another kalmo is on the broker as this position: this one publishes nothing.
  bool twin = false;
  // The other kalmo is not on the air, but what it left on this position's
  // topics is another log than this one's: going on the air would replace
  // its QSOs at the other positions.
  bool twinLog = false;
  std::string problem;  // what is wrong with the link now, when it says why (never a secret)
  // The station's positions as they last described themselves, this one
  // included once it is on the air, in the order of their names, each with
  // the seconds since it last came on the air or went.
  struct Position {
    PositionDescription description;
    int64_t secondsInState = 0;
    // Its clock less this position's when it last described itself live, in
    // µs; unknown from a description the broker had kept.
    std::optional<int64_t> clockOffsetUs;

    bool operator==(const Position&) const = default;
  };
  std::vector<Position> positions;
};

class StationLink {
 public:
  virtual ~StationLink() = default;
  // This position's name on the link.
  virtual const std::string& position() const = 0;
  // Sends the current version of this position's QSO at index, and keeps it
  // to send again until the broker has confirmed it.
  virtual void publish(uint32_t index, const LinkRecord& record, uint64_t frequencyHz) = 0;
  // Every QSO of this position's log has gone to publish. Until then the
  // link stays off the air: what the broker holds on this position's topics
  // is compared with the log before anything of this position goes out.
  virtual void publishedOwnLog() = 0;
  // The other positions' versions received since the last call, in arrival order.
  virtual std::vector<QsoVersion> takeReceived() = 0;
  // Sends payload on this position's topic under leaf (not a QSO's, not the
  // description's) while the link is on the air. A retained payload is the
  // leaf's newest: the link keeps it and sends it again each time it comes
  // back on the air; an empty retained one takes it away at the broker.
  virtual void publishOwn(const std::string& leaf, const std::string& payload, bool retain) = 0;
  // From now on the other positions' messages under leaf are taken: up to
  // kMaxPositionMessageSize bytes each, at most kMaxPositionMessagesWaiting
  // of them between two calls of takeMessages; what is beyond is dropped
  // and counted.
  virtual void listen(const std::string& leaf) = 0;
  // The messages under the leaves listened to since the last call, in
  // arrival order; an empty payload is a retained message taken away.
  virtual std::vector<PositionMessage> takeMessages() = 0;
  virtual StationLinkStatus status() const = 0;
  // hook is called from the link's own thread, outside its lock, each time
  // takeReceived or status have something new: a QSO, a dropped message, a
  // change of the connection or of what waits. It must not block.
  virtual void setArrivalHook(std::function<void()> hook) = 0;
};

}  // namespace platform
