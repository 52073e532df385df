// The station link through an MQTT broker (libmosquitto). A thread of its own
// connects, reconnects by itself and takes the messages; the newest version
// of every QSO is a retained message with QoS 1, so what was logged while the
// link was down flows both ways once it is back.
//
// Which kalmo runs a position is its instance, a random number kept in the
// link's state file beside the log with the highest version it may have
// given out; so the instance stays the same across restarts of the position,
// and a second kalmo with the same net.station (a copied kalmo.conf) has
// another. The client id on the broker is the station's root, the position
// and the instance: the broker keeps a persistent session per run of a
// position's log, and a twin can never take over the session of the
// position it copies.
//
// On a connection the link subscribes, when the broker has no session for it
// or it has not yet gone on the air in this run, to every position's
// description and QSOs, then, once the desk has handed it the position's
// whole log, sends a probe to a topic of its own: the probe comes back after
// every retained message of the subscription, so once it is back the link
// knows what the broker holds on its own topics. When that is another
// kalmo's (its description has another instance), this one is a twin: it
// says so and publishes nothing (it leaves the broker's will off as well)
// while the other is on the air, and also while it is gone but left QSOs
// there that this log does not hold alike, since going on the air would put
// this log in their place at the other positions; when the other goes, it
// looks again. Otherwise it publishes
// its description (on the air; the broker's last will says gone) and every
// QSO version not yet confirmed, each version above any the state file or
// the broker knew of this position. A message that later appears on this
// position's topics and is not the version it published is a foreign one:
// it answers it with its own record at a higher version. Another kalmo's
// description that comes again after it was answered is a twin that went on
// the air unseen (both came to a broker that held nothing of them): of the
// two the one with the higher instance leaves the air, so that the two do
// not answer each other for ever.
//
// Each position describes itself again every half minute, and answers a
// position that comes on the air, so that every position can compare the
// others' clocks with its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/station_link.h"
#include "platform/station_settings.h"

struct mosquitto;
struct mosquitto_message;

namespace platform {

class MosquittoStationLink : public StationLink {
 public:
  // Reads (or starts) the state file and starts the link's thread; the
  // screen never waits for it. Throws ConfigError when the TLS CA file
  // cannot be used.
  MosquittoStationLink(const StationLinkSettings& settings, const std::string& password,
                       const StationLinkPlace& place);
  ~MosquittoStationLink() override;
  MosquittoStationLink(const MosquittoStationLink&) = delete;
  MosquittoStationLink& operator=(const MosquittoStationLink&) = delete;

  const std::string& position() const override { return settings_.station; }
  void publish(uint32_t index, const LinkRecord& record, uint64_t frequencyHz) override;
  void publishedOwnLog() override;
  std::vector<QsoVersion> takeReceived() override;
  void publishOwn(const std::string& leaf, const std::string& payload, bool retain) override;
  void listen(const std::string& leaf) override;
  std::vector<PositionMessage> takeMessages() override;
  StationLinkStatus status() const override;
  void setArrivalHook(std::function<void()> hook) override;

 private:
  struct OwnQso {
    LinkRecord record{};
    uint64_t frequencyHz = 0;
    uint64_t version = 0;    // the one last given to the broker; 0: none yet in this run
    bool confirmed = false;  // the broker has taken the current record
  };
  struct Heard {
    PositionDescription description;
    std::chrono::steady_clock::time_point since;  // when it came
    std::optional<int64_t> clockOffsetUs;
  };
  // A QSO of this position as the broker held it before the probe came back.
  struct Held {
    uint64_t version = 0;
    LinkRecord record{};
  };

  // Tells the arrival hook; called without the lock held.
  void tellArrival();
  void run();
  bool stopDue() const;
  void readState();
  uint64_t nextVersionHeld();
  PositionDescription descriptionHeld(bool onAir) const;
  void setWillHeld();
  void sendHeld(uint32_t index);
  void sendOwnHeld(const std::string& topic, const std::string& payload, bool retain = true);
  void sendProbeHeld();
  void goOnAirHeld();
  bool anotherLogHeld() const;
  void becomeTwinHeld(bool otherLog);
  void describeIfDueHeld();
  void onConnect(int rc, int flags);
  void onDisconnect(int rc);
  void onPublish(int mid);
  void onMessage(const mosquitto_message& message);
  void onProbeHeld(std::string_view payload);
  void noteVersionHeld(uint32_t index, uint64_t version);
  void onOwnQsoHeld(const QsoVersion& qso, std::string_view payload);
  void onOwnDescriptionHeld(const PositionDescription& description);
  void onTwinDescriptionHeld(const PositionDescription& other);
  void onMalformedOwnHeld(std::string_view topic, bool empty);
  // The listened leaf of a topic of another position's; false for any other topic.
  bool takeListenedHeld(std::string_view topic, std::string_view payload);
  void subscribeListenedHeld();
  void writeStateHeld();

  const StationLinkSettings settings_;
  const StationLinkPlace place_;
  const std::string root_;
  mosquitto* client_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point stopBy_;
  // The desk has handed over the position's log: the probe may go.
  bool ownLogPublished_ = false;
  // Subscribed on this connection, and what the broker holds on this
  // position's topics not yet known: the probe goes, or waits for the log.
  bool probing_ = false;
  // The probe sent on this connection and not yet back; empty: none.
  std::string probe_;
  // A probe came back in this run and the link went on the air.
  bool synced_ = false;
  // The position's description and QSOs are out: the link is on the air.
  bool onAir_ = false;
  bool reconnectNow_ = false;
  std::string home_;  // the machine and directory of the state file
  uint64_t instance_ = 0;
  uint64_t lastVersion_ = 0;
  uint64_t reservedVersion_ = 0;  // the state file's: no version above it was given out
  std::map<uint32_t, OwnQso> own_;
  std::map<uint32_t, LinkRecord> startLog_;                   // the log as the desk handed it over
  std::map<uint32_t, std::map<uint64_t, std::string>> sent_;  // index -> version -> payload
  std::optional<PositionDescription> brokerDescription_;      // this name's, as the broker held it
  std::map<uint32_t, Held> brokerQsos_;  // this name's, as the broker held them
  uint64_t answeredInstance_ = 0;        // the other kalmo whose description was last answered
  std::chrono::steady_clock::time_point describedAt_;
  std::map<int, std::pair<uint32_t, uint64_t>> inFlight_;  // message id -> index, version
  std::map<std::string, Heard> heard_;                     // the others' descriptions
  std::vector<QsoVersion> received_;
  std::map<std::string, std::string> ownLeaves_;  // leaf -> the newest retained payload
  std::vector<std::string> listened_;             // leaves of the others' topics taken
  std::vector<PositionMessage> messages_;
  StationLinkStatus status_;
  std::string stateProblem_;
  std::function<void()> arrivalHook_;
  std::thread thread_;
};

}  // namespace platform
