#include "platform/linux/mosquitto_station_link.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "platform/station_message.h"

namespace platform {

namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kQos = 1;
constexpr auto kRetryDelay = std::chrono::seconds(1);

void initialiseLibraryOnce() {
  static const int done = mosquitto_lib_init();
  (void)done;
}

uint64_t microsecondsNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

// What the library's loop gives when the connection it served went away or
// the broker refused it, rather than a failure to reach the broker.
bool endsAConnection(int rc) {
  switch (rc) {
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_CONN_REFUSED:
    case MOSQ_ERR_NO_CONN:
    case MOSQ_ERR_KEEPALIVE:
      return true;
    default:
      return false;
  }
}

// Short enough for the status line.
std::string connackText(int rc) {
  switch (rc) {
    case CONNACK_REFUSED_BAD_USERNAME_PASSWORD:
      return "refused: bad user or password";
    case CONNACK_REFUSED_NOT_AUTHORIZED:
      return "refused: not authorised";
    default:
      return "refused by the broker (" + std::to_string(rc) + ")";
  }
}

}  // namespace

std::string readBrokerPassword(const StationLinkSettings& settings) {
  if (settings.passwordFile.empty()) return {};
  const std::string& path = settings.passwordFile;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw ConfigError("net.password-file: cannot read " + path);
  if (info.st_mode & (S_IRGRP | S_IROTH))
    throw ConfigError("net.password-file: " + path +
                      " can be read by others; make it readable by its owner only (chmod 600)");
  std::ifstream in(path, std::ios::binary);
  std::string password;
  if (!in || !std::getline(in, password))
    throw ConfigError("net.password-file: cannot read " + path);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  return password;
}

MosquittoStationLink::MosquittoStationLink(const StationLinkSettings& settings,
                                           const std::string& password,
                                           std::string_view stationCall,
                                           std::string_view contestName)
    : settings_(settings), root_(stationTopicRoot(stationCall, contestName)) {
  initialiseLibraryOnce();
  // One client id per position of a contest: the broker keeps its session.
  std::string clientId = root_ + "/" + settings.station;
  client_ = mosquitto_new(clientId.c_str(), /*clean_session=*/false, this);
  if (client_ == nullptr) throw ConfigError("net.broker: cannot create the MQTT client");
  mosquitto_threaded_set(client_, true);
  mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  // A QSO is one small packet: it goes at once, not when the last one is acknowledged.
  mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
  if (!settings.user.empty())
    mosquitto_username_pw_set(client_, settings.user.c_str(),
                              settings.passwordFile.empty() ? nullptr : password.c_str());
  if (!settings.tlsCa.empty() && mosquitto_tls_set(client_, settings.tlsCa.c_str(), nullptr,
                                                   nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
    mosquitto_destroy(client_);
    throw ConfigError("net.tls-ca: cannot use " + settings.tlsCa + " as a CA certificate");
  }
  mosquitto_connect_with_flags_callback_set(client_, [](mosquitto*, void* self, int rc, int flags) {
    static_cast<MosquittoStationLink*>(self)->onConnect(rc, flags);
  });
  mosquitto_disconnect_callback_set(client_, [](mosquitto*, void* self, int rc) {
    static_cast<MosquittoStationLink*>(self)->onDisconnect(rc);
  });
  mosquitto_publish_callback_set(client_, [](mosquitto*, void* self, int mid) {
    static_cast<MosquittoStationLink*>(self)->onPublish(mid);
  });
  mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
    static_cast<MosquittoStationLink*>(self)->onMessage(*m);
  });
  thread_ = std::thread([this] { run(); });
}

MosquittoStationLink::~MosquittoStationLink() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  mosquitto_disconnect(client_);
  thread_.join();
  mosquitto_destroy(client_);
}

// Connects, serves the connection and connects again after it was lost or
// refused, each second. The connection is served one pass of the library's
// loop at a time (a second at most while nothing happens), so that a stop is
// seen whatever the library is doing: its own reconnecting loop could undo
// the disconnect of a stop that came while it was reconnecting.
void MosquittoStationLink::run() {
  int rc =
      mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port, kKeepAliveSeconds);
  for (;;) {
    while (rc == MOSQ_ERR_SUCCESS && !stopRequested()) rc = mosquitto_loop(client_, 1000, 1);
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    status_.connected = false;
    // The first reason stays until the link is up again ("lost the broker",
    // a refusal); the end of a served connection is no reason of its own.
    if (status_.problem.empty() && !endsAConnection(rc))
      status_.problem = std::string("unreachable: ") + mosquitto_strerror(rc);
    lock.unlock();
    tellArrival();
    lock.lock();
    if (wake_.wait_for(lock, kRetryDelay, [this] { return stopping_; })) return;
    lock.unlock();
    rc = mosquitto_reconnect_async(client_);
  }
}

bool MosquittoStationLink::stopRequested() const {
  std::lock_guard lock(mutex_);
  return stopping_;
}

void MosquittoStationLink::publish(uint32_t index, const LinkRecord& record, uint64_t frequencyHz) {
  std::lock_guard lock(mutex_);
  lastVersion_ = std::max(lastVersion_ + 1, microsecondsNow());
  QsoVersion qso{settings_.station, index, lastVersion_, frequencyHz, record};
  own_[index] = qso;
  waiting_[index] = qso.version;
  sendHeld(qso);
}

// Hands a version to the library; one that is not accepted now (no
// connection) waits for the next connection.
void MosquittoStationLink::sendHeld(const QsoVersion& qso) {
  std::string payload = encodeQsoMessage(qso);
  int mid = 0;
  if (mosquitto_publish(client_, &mid, qsoTopic(root_, qso).c_str(),
                        static_cast<int>(payload.size()), payload.data(), kQos,
                        /*retain=*/true) == MOSQ_ERR_SUCCESS)
    inFlight_[mid] = {qso.index, qso.version};
}

void MosquittoStationLink::onConnect(int rc, int flags) {
  {
    std::lock_guard lock(mutex_);
    if (rc != 0) {
      status_.connected = false;
      status_.problem = connackText(rc);
    } else {
      status_.connected = true;
      status_.problem.clear();
      bool sessionKept = flags & 1;
      if (!sessionKept || !subscribedThisRun_) {
        mosquitto_subscribe(client_, nullptr, stationSubscription(root_).c_str(), kQos);
        subscribedThisRun_ = true;
      }
      if (!sessionKept)
        for (const auto& [index, qso] : own_) waiting_[index] = qso.version;
      inFlight_.clear();
      for (const auto& [index, version] : waiting_) sendHeld(own_.at(index));
    }
  }
  tellArrival();
}

void MosquittoStationLink::onDisconnect(int rc) {
  {
    std::lock_guard lock(mutex_);
    status_.connected = false;
    if (rc != 0 && status_.problem.empty()) status_.problem = "lost the broker";
  }
  tellArrival();
}

void MosquittoStationLink::onPublish(int mid) {
  {
    std::lock_guard lock(mutex_);
    auto it = inFlight_.find(mid);
    if (it == inFlight_.end()) return;
    auto [index, version] = it->second;
    inFlight_.erase(it);
    auto w = waiting_.find(index);
    if (w == waiting_.end() || w->second != version) return;
    waiting_.erase(w);
  }
  tellArrival();
}

void MosquittoStationLink::onMessage(const mosquitto_message& message) {
  std::string_view payload(static_cast<const char*>(message.payload),
                           message.payload ? static_cast<size_t>(message.payloadlen) : 0);
  std::optional<QsoVersion> qso = decodeQsoMessage(root_, message.topic, payload);
  {
    std::lock_guard lock(mutex_);
    if (!qso) {
      ++status_.dropped;
    } else if (qso->position != settings_.station) {  // its own come back from the broker
      received_.push_back(std::move(*qso));
    } else {
      return;
    }
  }
  tellArrival();
}

void MosquittoStationLink::setArrivalHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  arrivalHook_ = std::move(hook);
}

void MosquittoStationLink::tellArrival() {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    hook = arrivalHook_;
  }
  if (hook) hook();
}

std::vector<QsoVersion> MosquittoStationLink::takeReceived() {
  std::lock_guard lock(mutex_);
  return std::exchange(received_, {});
}

StationLinkStatus MosquittoStationLink::status() const {
  std::lock_guard lock(mutex_);
  StationLinkStatus s = status_;
  s.waiting = waiting_.size();
  return s;
}

}  // namespace platform
