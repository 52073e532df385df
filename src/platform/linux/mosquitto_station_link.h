// The station link through an MQTT broker (libmosquitto). A thread of its own
// connects, reconnects by itself and takes the messages; the broker keeps a
// persistent session per position (its client id never changes) and the
// newest version of every QSO as a retained message with QoS 1, so what was
// logged while the link was down flows both ways once it is back.
//
// What it sends: every version handed to publish, until the broker confirms
// it; after a connection on which the broker had no session for this
// position (its first contact, or a broker that lost its state) every QSO
// this position has published in this run, so the broker has them all again.
// What it takes: on the first connection of the run and whenever the session
// was gone, the retained QSOs of every position, then each new version.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/station_link.h"
#include "platform/station_settings.h"

struct mosquitto;
struct mosquitto_message;

namespace platform {

// The broker password from net.password-file: its first line. Throws
// ConfigError when the file cannot be read or its group or others may read
// it. The password is never part of a message.
std::string readBrokerPassword(const StationLinkSettings& settings);

class MosquittoStationLink : public StationLink {
 public:
  // Starts the link's thread; the screen never waits for it. Throws
  // ConfigError when the TLS CA file cannot be used.
  MosquittoStationLink(const StationLinkSettings& settings, const std::string& password,
                       std::string_view stationCall, std::string_view contestName);
  ~MosquittoStationLink() override;
  MosquittoStationLink(const MosquittoStationLink&) = delete;
  MosquittoStationLink& operator=(const MosquittoStationLink&) = delete;

  const std::string& position() const override { return settings_.station; }
  void publish(uint32_t index, const LinkRecord& record, uint64_t frequencyHz) override;
  std::vector<QsoVersion> takeReceived() override;
  StationLinkStatus status() const override;
  void setArrivalHook(std::function<void()> hook) override;

 private:
  // Tells the arrival hook; called without the lock held.
  void tellArrival();
  void run();
  bool stopRequested() const;
  void sendHeld(const QsoVersion& qso);
  void onConnect(int rc, int flags);
  void onDisconnect(int rc);
  void onPublish(int mid);
  void onMessage(const mosquitto_message& message);

  const StationLinkSettings settings_;
  const std::string root_;
  mosquitto* client_ = nullptr;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool subscribedThisRun_ = false;
  uint64_t lastVersion_ = 0;
  std::map<uint32_t, QsoVersion> own_;                     // the newest version of each own QSO
  std::map<uint32_t, uint64_t> waiting_;                   // index -> version not yet confirmed
  std::map<int, std::pair<uint32_t, uint64_t>> inFlight_;  // message id -> index, version
  std::vector<QsoVersion> received_;
  StationLinkStatus status_;
  std::function<void()> arrivalHook_;
  std::thread thread_;
};

}  // namespace platform
