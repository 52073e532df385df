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
// (its first contact in this run, or a broker that lost its state), to every
// position's description and QSOs, then sends a probe to a topic of its own:
// the probe comes back after every retained message of the subscription, so
// once it is back the link knows what the broker holds on its own topics.
// Then, on the run's first connection, another position on the air under
// this name with another instance makes this one a twin: it says so and
// publishes nothing (it leaves the broker's will off as well). Otherwise it
// publishes its description (on the air; the broker's last will says gone)
// and every QSO version not yet confirmed, each version above any the state
// file or the broker knew of this position. A message that later appears on
// this position's topics and is not the version it published is a foreign
// one: it answers it with its own record at a higher version.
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

// The broker password from net.password-file: its first line. Throws
// ConfigError when the file is not a plain file its owner alone may read,
// cannot be read or is empty. The password is never part of a message.
std::string readBrokerPassword(const StationLinkSettings& settings);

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
  void goOnAirHeld();
  void onConnect(int rc, int flags);
  void onDisconnect(int rc);
  void onPublish(int mid);
  void onMessage(const mosquitto_message& message);
  void onProbeHeld(std::string_view payload);
  void onOwnQsoHeld(const QsoVersion& qso, std::string_view payload);
  void onOwnDescriptionHeld(const PositionDescription& description);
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
  bool subscribedThisRun_ = false;
  // The probe sent on this connection and not yet back; empty: none.
  std::string probe_;
  // The run's first probe came back: what the broker held of this position
  // is known.
  bool synced_ = false;
  // The position's description and QSOs are out: the link is on the air.
  bool onAir_ = false;
  bool reconnectNow_ = false;
  uint64_t instance_ = 0;
  uint64_t lastVersion_ = 0;
  uint64_t reservedVersion_ = 0;  // the state file's: no version above it was given out
  std::map<uint32_t, OwnQso> own_;
  std::map<uint32_t, std::map<uint64_t, std::string>> sent_;  // index -> version -> payload
  std::optional<PositionDescription> brokerDescription_;      // this name's, as the broker held it
  std::map<int, std::pair<uint32_t, uint64_t>> inFlight_;     // message id -> index, version
  std::map<std::string, Heard> heard_;                        // the others' descriptions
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
