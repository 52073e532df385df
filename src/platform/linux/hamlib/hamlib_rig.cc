#include "platform/linux/hamlib/hamlib_rig.h"

#include <hamlib/rig.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdarg>
#include <optional>
#include <string>

#include "platform/config.h"

namespace platform {

namespace {

// hamlib's chatter would land on the terminal: nothing of it is wanted.
int discardDebug(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) {
  return 0;
}

void prepareHamlib() {
  static std::once_flag once;
  std::call_once(once, [] {
    rig_set_debug(RIG_DEBUG_NONE);
    rig_set_debug_callback(discardDebug, nullptr);
    rig_load_all_backends();
  });
}

// Between two attempts to open a radio that does not answer.
constexpr std::chrono::milliseconds kReopenPause(1000);

RigMode logMode(rmode_t mode) {
  if (mode == RIG_MODE_CW || mode == RIG_MODE_CWR) return RigMode::kCw;
  if (mode == RIG_MODE_USB || mode == RIG_MODE_LSB || mode == RIG_MODE_PKTUSB ||
      mode == RIG_MODE_PKTLSB)
    return RigMode::kSsb;
  return RigMode::kOther;
}

// The radio's mode for a mode of the log: SSB on the sideband of the band.
rmode_t radioMode(int64_t frequencyHz, RigMode mode) {
  if (mode == RigMode::kCw) return RIG_MODE_CW;
  return frequencyHz < 10'000'000 ? RIG_MODE_LSB : RIG_MODE_USB;
}

// A result that says the line to the radio is broken, as against a radio
// that lacks a feature or refused one command.
bool lineBroken(int result) {
  switch (-result) {
    case RIG_ETIMEOUT:
    case RIG_EIO:
    case RIG_EPROTO:
    case RIG_BUSERROR:
    case RIG_BUSBUSY:
    case RIG_EINTERNAL:
      return true;
    default:
      return false;
  }
}

// Whether something listens at HOST:PORT, tried for at most a second.
bool listening(const std::string& address) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos) return true;  // hamlib's own default port
  std::string host = address.substr(0, colon), port = address.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool ok = false;
  for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      ok = true;
    } else if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int error = 0;
      socklen_t length = sizeof error;
      ok = poll(&p, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
           error == 0;
    }
    ::close(fd);
  }
  freeaddrinfo(found);
  return ok;
}

// Whether the radio's port is there at all: hamlib keeps a little memory of
// every open that fails, and a radio switched off for a whole contest would
// otherwise cost that once a second.
bool portPresent(const rig_caps& caps, const std::string& device) {
  if (device.empty()) return true;
  switch (caps.port_type) {
    case RIG_PORT_NETWORK:
      return listening(device);
    case RIG_PORT_SERIAL:
      return access(device.c_str(), R_OK | W_OK) == 0;
    default:
      return true;
  }
}

int collectModel(const struct rig_caps* caps, rig_ptr_t data) {
  static_cast<std::vector<RigModel>*>(data)->push_back({static_cast<int>(caps->rig_model),
                                                        caps->mfg_name ? caps->mfg_name : "",
                                                        caps->model_name ? caps->model_name : ""});
  return 1;  // go on
}

}  // namespace

std::vector<RigModel> rigModels() {
  prepareHamlib();
  std::vector<RigModel> models;
  rig_list_foreach(collectModel, &models);
  std::sort(models.begin(), models.end(),
            [](const RigModel& a, const RigModel& b) { return a.number < b.number; });
  return models;
}

void checkRigModel(const RigSettings& settings) {
  prepareHamlib();
  if (rig_get_caps(settings.model) == nullptr)
    throw configErrorAt(settings.modelOrigin,
                        "rig.model = " + std::to_string(settings.model) +
                            ": hamlib knows no such radio (kalmo --list-rigs lists them)");
}

namespace {

// A Kenwood radio stops its keyer on "KY0;", which hamlib does not send.
constexpr char kKenwoodStop[] = "KY0;";

HamlibRig::MorseStop morseStopOf(const rig_caps& caps) {
  if (caps.stop_morse != nullptr) return HamlibRig::MorseStop::kHamlib;
  if (caps.send_morse != nullptr && caps.mfg_name != nullptr &&
      std::string_view(caps.mfg_name) == "Kenwood")
    return HamlibRig::MorseStop::kKenwoodRaw;
  return HamlibRig::MorseStop::kNone;
}

// Behind rigctld the stop is the radio's own: hamlib's network rig always
// offers one, but rigctld passes it to its backend, which may have none, and
// a raw command does not pass at all. Until the backend is known, none.
HamlibRig::MorseStop morseStopOf(const RigSettings& settings) {
  checkRigModel(settings);
  if (settings.model == RIG_MODEL_NETRIGCTL) return HamlibRig::MorseStop::kNone;
  return morseStopOf(*rig_get_caps(settings.model));
}

// The model rigctld drives, from its "\dump_caps" asked on the connection
// hamlib holds to it ("Caps dump for model: 2031"), its answer read to the
// end ("RPRT n") so that hamlib's next exchange starts clean. None when
// rigctld does not say within a second.
std::optional<int> rigctldBackendModel(int fd) {
  constexpr char kAsk[] = "+\\dump_caps\n";
  if (::send(fd, kAsk, sizeof kAsk - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof kAsk - 1))
    return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  std::string answer;
  while (answer.find("\nRPRT ") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1)
      return std::nullopt;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return std::nullopt;
    answer.append(buffer, static_cast<size_t>(n));
  }
  // The line after "RPRT n" ends the answer.
  while (answer.find('\n', answer.find("\nRPRT ") + 1) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    char buffer[64];
    ssize_t n = ::poll(&p, 1, 1000) == 1 ? ::recv(fd, buffer, sizeof buffer, 0) : 0;
    if (n <= 0) return std::nullopt;
    answer.append(buffer, static_cast<size_t>(n));
  }
  constexpr std::string_view kModel = "Caps dump for model: ";
  const size_t at = answer.find(kModel);
  if (at == std::string::npos) return std::nullopt;
  int model = 0;
  const char* first = answer.data() + at + kModel.size();
  auto [end, error] = std::from_chars(first, answer.data() + answer.size(), model);
  if (error != std::errc() || end == first) return std::nullopt;
  return model;
}

}  // namespace

HamlibRig::HamlibRig(RigSettings settings)
    : settings_(std::move(settings)), morseStop_(morseStopOf(settings_)) {
  thread_ = std::thread([this] { run(); });
}

HamlibRig::~HamlibRig() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

RigState HamlibRig::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void HamlibRig::queue(const std::function<void(Commands&)>& change) {
  {
    std::lock_guard lock(mutex_);
    change(commands_);
  }
  wake_.notify_all();
}

void HamlibRig::tune(int64_t frequencyHz, RigMode mode) {
  queue([&](Commands& c) { c.tune = {frequencyHz, mode}; });
}

void HamlibRig::setPtt(bool on) {
  queue([&](Commands& c) {
    c.ptt = on;
    wantedPtt_ = on;
  });
}

void HamlibRig::setKeyerSpeed(int wpm) {
  queue([&](Commands& c) { c.keyer.emplace_back(wpm); });
}

void HamlibRig::sendMorse(const std::string& text) {
  if (text.empty()) return;
  queue([&](Commands& c) { c.keyer.emplace_back(text); });
}

void HamlibRig::stopMorse() {
  queue([](Commands& c) {
    // Texts not yet sent are dropped; the speed still reaches the radio.
    std::erase_if(c.keyer, [](const KeyerCommand& k) { return k.index() == 0; });
    c.stopMorse = true;
  });
}

void HamlibRig::run() {
  const auto pollPeriod = std::chrono::milliseconds(settings_.pollMs);
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    bool opened = open();
    lock.lock();
    if (!opened) {
      // No Morse text for a silent radio goes out late; the last frequency,
      // PTT and speed asked for are what the radio gets once it answers.
      std::erase_if(commands_.keyer, [](const KeyerCommand& k) { return k.index() == 0; });
      if (commands_.keyer.size() > 1)
        commands_.keyer.erase(commands_.keyer.begin(), commands_.keyer.end() - 1);
      commands_.stopMorse = false;
      lock.unlock();
      publish(false, nullptr);
      lock.lock();
      wake_.wait_for(lock, kReopenPause, [this] { return stopping_; });
      continue;
    }
    // A radio opened again hears the PTT the callers last asked for.
    if (!commands_.ptt) commands_.ptt = wantedPtt_;
    auto nextPoll = std::chrono::steady_clock::now();
    bool answering = true;
    while (!stopping_ && answering) {
      Commands commands = takeNext();
      lock.unlock();
      answering = send(commands);
      Reading reading;
      if (answering && std::chrono::steady_clock::now() >= nextPoll) {
        answering = read(reading);
        publish(answering, answering ? &reading : nullptr);
        nextPoll = std::chrono::steady_clock::now() + pollPeriod;
      } else if (!answering) {
        publish(false, nullptr);
      }
      lock.lock();
      if (answering)
        wake_.wait_until(lock, nextPoll, [this] { return stopping_ || !commands_.empty(); });
    }
    // What was asked last (PTT off at the quit) still reaches the radio.
    Commands last;
    std::swap(last, commands_);
    lock.unlock();
    if (answering) send(last);
    close();
    lock.lock();
  }
}

HamlibRig::Commands HamlibRig::takeNext() {
  Commands next;
  std::swap(next.stopMorse, commands_.stopMorse);
  std::swap(next.tune, commands_.tune);
  std::swap(next.ptt, commands_.ptt);
  if (!commands_.keyer.empty()) {
    next.keyer.push_back(std::move(commands_.keyer.front()));
    commands_.keyer.pop_front();
  }
  return next;
}

bool HamlibRig::open() {
  if (!portPresent(*rig_get_caps(settings_.model), settings_.device)) return false;
  rig_ = rig_init(settings_.model);
  if (rig_ == nullptr) return false;
  if (!settings_.device.empty())
    rig_set_conf(rig_, rig_token_lookup(rig_, "rig_pathname"), settings_.device.c_str());
  if (settings_.speed)
    rig_set_conf(rig_, rig_token_lookup(rig_, "serial_speed"),
                 std::to_string(*settings_.speed).c_str());
  if (rig_open(rig_) != RIG_OK) {
    rig_cleanup(rig_);
    rig_ = nullptr;
    return false;
  }
  // hamlib answers from a cache of the radio's last half second: a reading
  // must come from the radio itself, or a turned VFO would be logged late.
  rig_set_cache_timeout_ms(rig_, HAMLIB_CACHE_ALL, 0);
  if (settings_.model == RIG_MODEL_NETRIGCTL) learnRigctldsMorseStop();
  return true;
}

void HamlibRig::learnRigctldsMorseStop() {
  MorseStop stop = MorseStop::kNone;
  if (std::optional<int> model = rigctldBackendModel(rig_->state.rigport.fd)) {
    const rig_caps* caps = rig_get_caps(*model);
    if (caps != nullptr && morseStopOf(*caps) == MorseStop::kHamlib) stop = MorseStop::kHamlib;
  }
  morseStop_ = stop;
}

void HamlibRig::close() {
  if (rig_ == nullptr) return;
  rig_close(rig_);
  rig_cleanup(rig_);
  rig_ = nullptr;
}

bool HamlibRig::send(Commands& c) {
  auto ok = [](int result) { return !lineBroken(result); };
  if (c.stopMorse) {
    int result = RIG_OK;
    if (morseStop_ == MorseStop::kHamlib) {
      result = rig_stop_morse(rig_, RIG_VFO_CURR);
    } else if (morseStop_ == MorseStop::kKenwoodRaw) {
      const auto* stop = reinterpret_cast<const unsigned char*>(kKenwoodStop);
      result = rig_send_raw(rig_, stop, sizeof kKenwoodStop - 1, nullptr, 0, nullptr);
    }
    if (!ok(result)) return false;
  }
  if (c.tune) {
    auto [hz, mode] = *c.tune;
    if (!ok(rig_set_freq(rig_, RIG_VFO_CURR, static_cast<freq_t>(hz)))) return false;
    rmode_t wanted = radioMode(hz, mode);
    bool already = wanted == radioMode_ || (wanted == RIG_MODE_CW && radioMode_ == RIG_MODE_CWR);
    if (!already && !ok(rig_set_mode(rig_, RIG_VFO_CURR, wanted, RIG_PASSBAND_NOCHANGE)))
      return false;
    radioMode_ = wanted;
  }
  if (c.ptt && !ok(rig_set_ptt(rig_, RIG_VFO_CURR, *c.ptt ? RIG_PTT_ON : RIG_PTT_OFF)))
    return false;
  for (const KeyerCommand& k : c.keyer) {
    int result;
    if (const std::string* text = std::get_if<std::string>(&k)) {
      result = rig_send_morse(rig_, RIG_VFO_CURR, text->c_str());
    } else {
      value_t speed;
      speed.i = std::get<int>(k);
      result = rig_set_level(rig_, RIG_VFO_CURR, RIG_LEVEL_KEYSPD, speed);
    }
    if (!ok(result)) return false;
  }
  return true;
}

bool HamlibRig::read(Reading& reading) {
  reading.askedAt = std::chrono::steady_clock::now();
  freq_t hz = 0;
  int result = rig_get_freq(rig_, RIG_VFO_CURR, &hz);
  if (result != RIG_OK) return !lineBroken(result);
  reading.answeredAt = reading.endedAt = std::chrono::steady_clock::now();
  reading.frequencyHz = static_cast<int64_t>(hz);
  rmode_t mode = RIG_MODE_NONE;
  pbwidth_t width = 0;
  result = rig_get_mode(rig_, RIG_VFO_CURR, &mode, &width);
  if (result == RIG_OK) {
    reading.mode = logMode(mode);
    radioMode_ = mode;
  } else if (lineBroken(result)) {
    return false;
  }
  if (!readTransmitFrequency(reading)) return false;
  ptt_t ptt = RIG_PTT_OFF;
  result = rig_get_ptt(rig_, RIG_VFO_CURR, &ptt);
  if (result == RIG_OK)
    reading.ptt = ptt != RIG_PTT_OFF;
  else if (lineBroken(result))
    return false;
  reading.endedAt = std::chrono::steady_clock::now();
  return true;
}

bool HamlibRig::readTransmitFrequency(Reading& reading) {
  split_t split = RIG_SPLIT_OFF;
  vfo_t transmitVfo = RIG_VFO_NONE;
  int result = rig_get_split_vfo(rig_, RIG_VFO_CURR, &split, &transmitVfo);
  if (result == -RIG_ENIMPL || result == -RIG_ENAVAIL) {
    reading.splitKnown = true;  // the radio cannot say: not split
    return true;
  }
  if (result != RIG_OK) return !lineBroken(result);
  if (split == RIG_SPLIT_OFF) {
    reading.splitKnown = true;
    return true;
  }
  freq_t hz = 0;
  result = rig_get_split_freq(rig_, RIG_VFO_CURR, &hz);
  if (result == RIG_OK && hz > 0) {
    reading.splitKnown = true;
    if (static_cast<int64_t>(hz) != reading.frequencyHz) reading.splitHz = static_cast<int64_t>(hz);
  }
  return result == RIG_OK || !lineBroken(result);
}

void HamlibRig::setReportHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  reportHook_ = std::move(hook);
}

void HamlibRig::publish(bool answering, const Reading* reading) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    RigState next = state_;
    next.answering = answering;
    if (reading != nullptr) {
      if (reading->frequencyHz) next.frequencyHz = reading->frequencyHz;
      // Never an older reading's split.
      next.splitHz = reading->splitHz;
      next.splitKnown = reading->splitKnown;
      if (reading->mode != RigMode::kUnknown) next.mode = reading->mode;
      if (reading->ptt) next.ptt = *reading->ptt;
    }
    const bool changed = next != state_;
    // A reading after the last one stopped counting makes the radio current
    // again without any change of its fields.
    const bool currentAgain = reading != nullptr && reading->answeredAt > state_.currentUntil;
    // A reading stands for the radio as it was when it answered: one that
    // took long to come is already old.
    if (reading != nullptr) state_.exchangeTime = reading->answeredAt - reading->askedAt;
    if (reading != nullptr)
      state_.currentUntil = reading->answeredAt +
                            readingLifetime(settings_.pollMs, reading->endedAt - reading->askedAt);
    if (changed) {
      next.currentUntil = state_.currentUntil;
      next.version = state_.version + 1;
      state_ = next;
    }
    if (changed || currentAgain) hook = reportHook_;
  }
  if (hook) hook();
}

}  // namespace platform
