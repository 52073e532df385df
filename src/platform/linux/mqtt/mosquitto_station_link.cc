#include "platform/linux/mqtt/mosquitto_station_link.h"

#include <fcntl.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/station_message.h"

namespace platform {

namespace {

constexpr int kKeepAliveSeconds = 10;
constexpr int kQos = 1;
constexpr auto kRetryDelay = std::chrono::seconds(1);
// Versions given out between two writes of the state file: one sync of it
// per so many QSO versions, and none given out above what it holds.
constexpr uint64_t kVersionsReserved = 1000;
constexpr std::string_view kProbeLeaf = "probe";
// The highest version of this position the link goes above at a place it
// has not logged: a forgery close to the highest a message may carry would
// leave it few versions to go on with. At a place it has logged it goes
// above any but the highest itself, since the other positions would keep
// that version's record over every later one.
constexpr uint64_t kHighestAnswered = kMaxLinkVersion - (uint64_t{1} << 32);
// How often a position on the air describes itself again, so that the
// others know its clock as it is now.
constexpr auto kDescribeEvery = std::chrono::seconds(30);

void initialiseLibraryOnce() {
  static const int done = mosquitto_lib_init();
  (void)done;
}

uint64_t microsecondsNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

uint64_t randomNonZero() {
  std::random_device device;
  for (;;) {
    const uint64_t value = uint64_t{device()} << 32 | device();
    if (value != 0) return value;
  }
}

std::string hex(uint64_t value) {
  char text[17];
  snprintf(text, sizeof text, "%016" PRIX64, value);
  return text;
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

std::string failureText(int rc, const StationLinkSettings& settings) {
  if (rc == MOSQ_ERR_TLS) return "TLS refused: check net.tls-ca";
  return "cannot reach the broker " + settings.host + ":" + std::to_string(settings.port);
}

struct LinkState {
  uint64_t instance = 0;
  uint64_t version = 0;
  std::optional<std::string> home;  // none in a file of an earlier kalmo
};

// The state file's text: "instance <16 hex digits>", "version <number>" and
// "home <machine>:<directory>" (the place it was written for).
std::optional<LinkState> parseState(const std::string& text) {
  std::istringstream in(text);
  std::string instanceLine, versionLine, homeLine, end;
  if (!std::getline(in, instanceLine) || !std::getline(in, versionLine)) return std::nullopt;
  const bool withHome = static_cast<bool>(std::getline(in, homeLine));
  if (std::getline(in, end)) return std::nullopt;
  std::istringstream instanceIn(instanceLine), versionIn(versionLine);
  std::string instanceWord, versionWord, instanceText;
  uint64_t version = 0;
  if (!(instanceIn >> instanceWord >> instanceText) || instanceIn >> end ||
      !(versionIn >> versionWord >> version) || versionIn >> end || instanceWord != "instance" ||
      versionWord != "version" || instanceText.size() != 16 ||
      !std::all_of(instanceText.begin(), instanceText.end(), ::isxdigit) ||
      version > kMaxLinkVersion || (withHome && !homeLine.starts_with("home ")))
    return std::nullopt;
  const uint64_t instance = std::stoull(instanceText, nullptr, 16);
  if (instance == 0) return std::nullopt;
  LinkState state{instance, version, std::nullopt};
  if (withHome) state.home = homeLine.substr(5);
  return state;
}

// The machine and the directory the state file is in: a copy of the
// directory (to another machine, or beside it) is another place, and a
// kalmo started there is another instance, however alike the files.
std::string homeOf(const std::string& stateFile) {
  std::string machine;
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    if (in >> machine) break;
  }
  if (machine.empty()) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) machine = host;
  }
  const size_t slash = stateFile.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : stateFile.substr(0, slash + 1);
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(directory, error);
  return machine + ":" + (error ? directory : real.string());
}

// Writes the file whole through a synced temporary renamed over it, so that
// a crash leaves the old or the new one. False when the system refused.
bool replaceFileSynced(const std::string& path, const std::string& bytes) {
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written =
      ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
      ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

MosquittoStationLink::MosquittoStationLink(const StationLinkSettings& settings,
                                           const std::string& password,
                                           const StationLinkPlace& place)
    : settings_(settings),
      place_(place),
      root_(stationTopicRoot(place.stationCall, place.contestName)) {
  initialiseLibraryOnce();
  home_ = homeOf(place.stateFile);
  readState();
  std::string clientId = root_ + "/" + settings.station + "/" + hex(instance_);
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
  setWillHeld();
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
    stopBy_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // A position that quits is gone: the broker's will is only for a loss.
    if (onAir_)
      sendOwnHeld(descriptionTopic(root_, settings_.station),
                  encodeDescription(descriptionHeld(false)));
  }
  wake_.notify_all();
  mosquitto_disconnect(client_);
  thread_.join();
  mosquitto_destroy(client_);
}

// The instance and the versions given out, from the state file; a position
// without one starts it with a new instance, its count at the clock in µs:
// above what an earlier instance counted from its own start (unless this
// clock is behind the one that started it), since a broker that lost its
// state too would leave the other positions holding versions of this
// position above a count from 0.
void MosquittoStationLink::readState() {
  std::ifstream in(place_.stateFile, std::ios::binary);
  if (in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (std::optional<LinkState> state = parseState(text)) {
      reservedVersion_ = lastVersion_ = state->version;
      // A file written elsewhere came with a copy of the directory: the
      // versions go on above its count, under an instance of this place.
      instance_ = !state->home || *state->home == home_ ? state->instance : randomNonZero();
      if (state->home != home_) writeStateHeld();
      return;
    }
    stateProblem_ = "bad " + place_.stateFile + ": a new instance";
  }
  instance_ = randomNonZero();
  reservedVersion_ = lastVersion_ = std::min(microsecondsNow(), kHighestAnswered);
  writeStateHeld();
}

void MosquittoStationLink::writeStateHeld() {
  const std::string text = "instance " + hex(instance_) + "\nversion " +
                           std::to_string(reservedVersion_) + "\nhome " + home_ + "\n";
  if (!replaceFileSynced(place_.stateFile, text))
    stateProblem_ = "cannot write " + place_.stateFile + ": " + std::strerror(errno);
}

// The next version of this position: above every one given out before, in
// this run or an earlier one, and above what the broker held.
uint64_t MosquittoStationLink::nextVersionHeld() {
  ++lastVersion_;
  if (lastVersion_ > reservedVersion_) {
    reservedVersion_ = std::min(kMaxLinkVersion, lastVersion_ + kVersionsReserved);
    writeStateHeld();
  }
  return lastVersion_;
}

PositionDescription MosquittoStationLink::descriptionHeld(bool onAir) const {
  return {settings_.station, positionRole(settings_.role),
          place_.program,    instance_,
          microsecondsNow(), onAir};
}

void MosquittoStationLink::setWillHeld() {
  const std::string gone = encodeDescription(descriptionHeld(false));
  mosquitto_will_set(client_, descriptionTopic(root_, settings_.station).c_str(),
                     static_cast<int>(gone.size()), gone.data(), kQos, /*retain=*/true);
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
    while (rc == MOSQ_ERR_SUCCESS && !stopDue()) {
      rc = mosquitto_loop(client_, 1000, 1);
      std::lock_guard lock(mutex_);
      describeIfDueHeld();
    }
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    status_.connected = false;
    onAir_ = false;
    const bool again = std::exchange(reconnectNow_, false);
    // The first reason stays until the link is up again ("lost the broker",
    // a refusal); the end of a served connection is no reason of its own.
    if (!again && status_.problem.empty() && !endsAConnection(rc))
      status_.problem = failureText(rc, settings_);
    lock.unlock();
    tellArrival();
    lock.lock();
    if (!again && wake_.wait_for(lock, kRetryDelay, [this] { return stopping_; })) return;
    lock.unlock();
    rc = mosquitto_reconnect_async(client_);
  }
}

// A stop waits for the connection to end (what was sent before it, the
// description that says gone, reaches the broker), a second at most.
bool MosquittoStationLink::stopDue() const {
  std::lock_guard lock(mutex_);
  return stopping_ && (!status_.connected || std::chrono::steady_clock::now() >= stopBy_);
}

void MosquittoStationLink::publish(uint32_t index, const LinkRecord& record, uint64_t frequencyHz) {
  std::lock_guard lock(mutex_);
  OwnQso& qso = own_[index];
  qso.record = record;
  qso.frequencyHz = frequencyHz;
  qso.confirmed = false;
  if (onAir_) sendHeld(index);
}

// Hands the current record of an own QSO to the library at a new version;
// one that is not accepted now (no connection) goes on the next one.
void MosquittoStationLink::sendHeld(uint32_t index) {
  OwnQso& own = own_.at(index);
  const QsoVersion qso{settings_.station, index, nextVersionHeld(), own.frequencyHz, own.record};
  own.version = qso.version;
  std::string payload = encodeQsoMessage(qso);
  int mid = 0;
  if (mosquitto_publish(client_, &mid, qsoTopic(root_, qso).c_str(),
                        static_cast<int>(payload.size()), payload.data(), kQos,
                        /*retain=*/true) == MOSQ_ERR_SUCCESS)
    inFlight_[mid] = {index, qso.version};
  sent_[index][qso.version] = std::move(payload);
}

void MosquittoStationLink::publishOwn(const std::string& leaf, const std::string& payload,
                                      bool retain) {
  std::lock_guard lock(mutex_);
  if (retain && payload.empty())
    ownLeaves_.erase(leaf);
  else if (retain)
    ownLeaves_[leaf] = payload;
  if (onAir_) sendOwnHeld(positionTopic(root_, settings_.station, leaf), payload, retain);
}

void MosquittoStationLink::listen(const std::string& leaf) {
  std::lock_guard lock(mutex_);
  if (std::find(listened_.begin(), listened_.end(), leaf) != listened_.end()) return;
  listened_.push_back(leaf);
  if (status_.connected)
    mosquitto_subscribe(client_, nullptr, positionTopic(root_, "+", leaf).c_str(), kQos);
}

std::vector<PositionMessage> MosquittoStationLink::takeMessages() {
  std::lock_guard lock(mutex_);
  return std::exchange(messages_, {});
}

void MosquittoStationLink::publishedOwnLog() {
  std::lock_guard lock(mutex_);
  ownLogPublished_ = true;
  for (const auto& [index, qso] : own_) startLog_[index] = qso.record;
  if (probing_ && probe_.empty() && status_.connected) sendProbeHeld();
}

void MosquittoStationLink::sendOwnHeld(const std::string& topic, const std::string& payload,
                                       bool retain) {
  mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                    payload.data(), kQos, retain);
}

void MosquittoStationLink::sendProbeHeld() {
  probe_ = hex(randomNonZero());
  sendOwnHeld(positionTopic(root_, settings_.station, kProbeLeaf), probe_, false);
}

// What the broker holds of this position is known: on the air, with every
// QSO not yet confirmed.
void MosquittoStationLink::goOnAirHeld() {
  onAir_ = true;
  describedAt_ = std::chrono::steady_clock::now();
  sendOwnHeld(descriptionTopic(root_, settings_.station), encodeDescription(descriptionHeld(true)));
  for (auto& [index, qso] : own_)
    if (!qso.confirmed) sendHeld(index);
  for (const auto& [leaf, payload] : ownLeaves_)
    sendOwnHeld(positionTopic(root_, settings_.station, leaf), payload, true);
}

void MosquittoStationLink::describeIfDueHeld() {
  if (!onAir_ || std::chrono::steady_clock::now() - describedAt_ < kDescribeEvery) return;
  describedAt_ = std::chrono::steady_clock::now();
  sendOwnHeld(descriptionTopic(root_, settings_.station), encodeDescription(descriptionHeld(true)));
}

// The broker held a QSO on this position's topics that this log does not
// hold alike, as it was at the start or is now (an edit made before the
// link was on the air): one at a place it has not logged, or another record.
bool MosquittoStationLink::anotherLogHeld() const {
  return std::any_of(brokerQsos_.begin(), brokerQsos_.end(), [this](const auto& held) {
    const auto& [index, qso] = held;
    auto own = own_.find(index);
    auto start = startLog_.find(index);
    return !(own != own_.end() && own->second.record == qso.record) &&
           !(start != startLog_.end() && start->second == qso.record);
  });
}

// This position is another kalmo's: this one stays off the air, and its
// going must not say that the other is gone.
void MosquittoStationLink::becomeTwinHeld(bool otherLog) {
  status_.twin = true;
  status_.twinLog = otherLog;
  onAir_ = false;
  synced_ = false;
  probing_ = false;
  probe_.clear();
  mosquitto_will_clear(client_);
  reconnectNow_ = true;
  mosquitto_disconnect(client_);
}

void MosquittoStationLink::onConnect(int rc, int flags) {
  {
    std::lock_guard lock(mutex_);
    if (rc != 0) {
      status_.connected = false;
      status_.problem = connackText(rc);
    } else {
      status_.connected = true;
      status_.everConnected = true;
      status_.problem.clear();
      inFlight_.clear();
      const bool sessionKept = flags & 1;
      if (!sessionKept || !synced_) {
        // A broker without this session may have lost every QSO: all go again.
        for (auto& [index, qso] : own_) qso.confirmed = false;
        std::vector<std::string> topics = stationSubscriptions(root_);
        topics.push_back(positionTopic(root_, settings_.station, kProbeLeaf));
        for (const std::string& leaf : listened_) topics.push_back(positionTopic(root_, "+", leaf));
        std::vector<char*> filters;
        for (std::string& t : topics) filters.push_back(t.data());
        mosquitto_subscribe_multiple(client_, nullptr, static_cast<int>(filters.size()),
                                     filters.data(), kQos, 0, nullptr);
        brokerDescription_.reset();
        brokerQsos_.clear();
        probe_.clear();
        probing_ = !status_.twin;
        if (probing_ && ownLogPublished_) sendProbeHeld();
      } else if (!status_.twin) {
        goOnAirHeld();
      }
    }
  }
  tellArrival();
}

void MosquittoStationLink::onDisconnect(int rc) {
  {
    std::lock_guard lock(mutex_);
    status_.connected = false;
    onAir_ = false;
    probing_ = false;
    probe_.clear();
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
    OwnQso& own = own_.at(index);
    if (own.version != version) return;
    own.confirmed = true;
  }
  tellArrival();
}

void MosquittoStationLink::onMessage(const mosquitto_message& message) {
  std::string_view payload(static_cast<const char*>(message.payload),
                           message.payload ? static_cast<size_t>(message.payloadlen) : 0);
  const std::string_view topic = message.topic;
  {
    std::lock_guard lock(mutex_);
    const std::string ownStart = root_ + "/" + settings_.station + "/";
    if (topic.starts_with(ownStart)) {
      if (status_.twin) {
        // The other kalmo's, none of this one's business, but for whether
        // it is on the air now.
        if (std::optional<PositionDescription> d = decodeDescription(root_, topic, payload))
          if (d->instance != instance_) onTwinDescriptionHeld(*d);
        return;
      }
      const std::string_view leaf = topic.substr(ownStart.size());
      if (std::find(listened_.begin(), listened_.end(), leaf) != listened_.end()) {
        return;  // this position's own, as the others take it
      } else if (topic == positionTopic(root_, settings_.station, kProbeLeaf)) {
        onProbeHeld(payload);
      } else if (std::optional<QsoVersion> qso = decodeQsoMessage(root_, topic, payload)) {
        onOwnQsoHeld(*qso, payload);
      } else if (std::optional<PositionDescription> d = decodeDescription(root_, topic, payload)) {
        onOwnDescriptionHeld(*d);
      } else {
        onMalformedOwnHeld(topic, payload.empty());
      }
    } else if (takeListenedHeld(topic, payload)) {
    } else if (std::optional<QsoVersion> qso = decodeQsoMessage(root_, topic, payload)) {
      received_.push_back(std::move(*qso));
    } else if (std::optional<PositionDescription> d = decodeDescription(root_, topic, payload)) {
      auto heard = heard_.find(d->position);
      const bool changed = heard == heard_.end() || heard->second.description.onAir != d->onAir;
      Heard& entry = heard_[d->position];
      entry.description = std::move(*d);
      if (changed) entry.since = std::chrono::steady_clock::now();
      // A description the broker kept tells the clock of when it was sent.
      if (!message.retain) {
        entry.clockOffsetUs = static_cast<int64_t>(entry.description.clockUs - microsecondsNow());
        // One that came on the air learns this position's clock too.
        if (changed && entry.description.onAir && onAir_) {
          describedAt_ = std::chrono::steady_clock::now();
          sendOwnHeld(descriptionTopic(root_, settings_.station),
                      encodeDescription(descriptionHeld(true)));
        }
      }
    } else {
      ++status_.dropped;
    }
  }
  tellArrival();
}

// The probe is back: every retained message of this position the broker
// held has come before it.
void MosquittoStationLink::onProbeHeld(std::string_view payload) {
  if (probe_.empty() || payload != probe_) return;
  probe_.clear();
  probing_ = false;
  const bool another = !brokerDescription_ || brokerDescription_->instance != instance_;
  if (another && brokerDescription_ && brokerDescription_->onAir) {
    becomeTwinHeld(false);
    return;
  }
  if (another && anotherLogHeld()) {
    becomeTwinHeld(true);
    return;
  }
  for (const auto& [index, held] : brokerQsos_) noteVersionHeld(index, held.version);
  synced_ = true;
  goOnAirHeld();
}

// While the other kalmo is on the air this one stays off; once it has gone,
// this one looks again at what it left (when it left nothing of another log
// this one goes on the air). One that stays off for another log waits for
// the other to come and go.
void MosquittoStationLink::onTwinDescriptionHeld(const PositionDescription& other) {
  if (other.onAir) {
    status_.twinLog = false;
  } else if (!status_.twinLog) {
    status_.twin = false;
    setWillHeld();
    reconnectNow_ = true;
    mosquitto_disconnect(client_);
  }
}

// The versions given out from now on go above one the broker holds on this
// position's topics.
void MosquittoStationLink::noteVersionHeld(uint32_t index, uint64_t version) {
  if (version <= kHighestAnswered || (own_.count(index) && version < kMaxLinkVersion))
    lastVersion_ = std::max(lastVersion_, version);
}

void MosquittoStationLink::onOwnQsoHeld(const QsoVersion& qso, std::string_view payload) {
  noteVersionHeld(qso.index, qso.version);
  if (probing_) {
    // What the broker held: the versions go above it.
    brokerQsos_[qso.index] = {qso.version, qso.record};
    return;
  }
  if (!onAir_) return;
  auto& sent = sent_[qso.index];
  if (auto it = sent.find(qso.version); it != sent.end() && it->second == payload) {
    sent.erase(sent.begin(), it);  // the versions before are done with
    return;
  }
  ++status_.foreign;
  if (own_.count(qso.index)) {
    sendHeld(qso.index);
  } else {
    // No QSO of this position's log: the broker should hand it to no one.
    sendOwnHeld(qsoTopic(root_, qso), "");
  }
}

void MosquittoStationLink::onOwnDescriptionHeld(const PositionDescription& description) {
  if (probing_) {
    brokerDescription_ = description;
    return;
  }
  if (!onAir_ || description.instance == instance_) return;
  // The same other kalmo on the air again after its answer: a live twin.
  if (description.onAir && description.instance == answeredInstance_ &&
      description.instance < instance_) {
    becomeTwinHeld(false);
    return;
  }
  answeredInstance_ = description.instance;
  ++status_.foreign;
  sendOwnHeld(descriptionTopic(root_, settings_.station), encodeDescription(descriptionHeld(true)));
}

// Bytes on this position's topics that are no message of its: an own QSO
// there is sent again over them; an empty one (a retained message taken
// away) elsewhere is this link's own clearing.
void MosquittoStationLink::onMalformedOwnHeld(std::string_view topic, bool empty) {
  if (probing_ || !onAir_) return;
  const std::optional<uint32_t> index = qsoIndexOfTopic(root_, settings_.station, topic);
  const bool ownQso = index && own_.count(*index);
  if (empty && !ownQso) return;
  if (!empty) ++status_.dropped;
  ++status_.foreign;
  if (ownQso) {
    sendHeld(*index);
  } else if (topic == descriptionTopic(root_, settings_.station)) {
    sendOwnHeld(descriptionTopic(root_, settings_.station),
                encodeDescription(descriptionHeld(true)));
  }
}

bool MosquittoStationLink::takeListenedHeld(std::string_view topic, std::string_view payload) {
  const std::string start = root_ + "/";
  if (!topic.starts_with(start)) return false;
  const std::string_view rest = topic.substr(start.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view position = rest.substr(0, slash);
  const std::string_view leaf = rest.substr(slash + 1);
  if (std::find(listened_.begin(), listened_.end(), leaf) == listened_.end()) return false;
  if (!isValidPositionName(position) ||
      std::any_of(position.begin(), position.end(), [](char c) { return c >= 'a' && c <= 'z'; }) ||
      payload.size() > kMaxPositionMessageSize || messages_.size() >= kMaxPositionMessagesWaiting)
    ++status_.dropped;
  else
    messages_.push_back({std::string(position), std::string(leaf), std::string(payload)});
  return true;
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
  s.waiting = static_cast<size_t>(
      std::count_if(own_.begin(), own_.end(), [](const auto& q) { return !q.second.confirmed; }));
  if (s.problem.empty()) s.problem = stateProblem_;
  const auto now = std::chrono::steady_clock::now();
  for (const auto& [name, heard] : heard_)
    s.positions.push_back(
        {heard.description,
         std::chrono::duration_cast<std::chrono::seconds>(now - heard.since).count(),
         heard.clockOffsetUs});
  if (onAir_) {
    StationLinkStatus::Position self{descriptionHeld(true), 0, 0};
    s.positions.insert(std::upper_bound(s.positions.begin(), s.positions.end(), self,
                                        [](const auto& a, const auto& b) {
                                          return a.description.position < b.description.position;
                                        }),
                       self);
  }
  return s;
}

}  // namespace platform
