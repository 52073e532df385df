#include "platform/real_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Until the machine's keyboard lock state is read, CapsLock never differs
// from its state at start: SSB stays on receive.
class UnchangingCapsLock : public CapsLock {
 public:
  bool on() override { return false; }
  void reset() override {}
};

// Until the port drivers are wired in, no keying device opens.
class NoPortDevices : public PortDevices {
 public:
  std::unique_ptr<PortRegister> open(const std::string& device, PortKind,
                                     std::string& error) override {
    error = device + ": keying ports are not available in this build";
    return nullptr;
  }
};

int openTerminalDevice() {
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) return fd;
  if (isatty(STDIN_FILENO)) return dup(STDIN_FILENO);
  throw std::runtime_error(std::string("no terminal: /dev/tty: ") + std::strerror(errno));
}

template <size_t N>
void bind(std::array<PortBinding, N>& ports, const char* prefix, const Config& config) {
  for (size_t i = 0; i < N; ++i) {
    auto value = config.get(prefix + std::to_string(i + 1));
    if (value) ports[i].device = (*value == "none") ? std::string() : *value;
  }
}

}  // namespace

void bindConfiguredPorts(PortTable& ports, const Config& config) {
  bind(ports.com, "com", config);
  bind(ports.lpt, "lpt", config);
}

RealPlatform::RealPlatform(const Config& config, std::function<void()> idle)
    : stderrLog_(config),
      speaker_(config),
      ttyFd_(openTerminalDevice()),
      terminal_(screen_, ttyFd_),
      idle_(std::move(idle)),
      keyboard_(
          ttyFd_, [this] { this->idle(); }, terminal_.keyStrings()),
      clock_([this] { this->idle(); }),
      vectors_(dosVectorTable()),
      capsLock_(std::make_unique<UnchangingCapsLock>()),
      portDevices_(std::make_unique<NoPortDevices>()),
      platform_{screen_, keyboard_,     clock_,   speaker_, *capsLock_,
                ports_,  *portDevices_, vectors_, &ticks_} {
  bindConfiguredPorts(ports_, config);
}

RealPlatform::~RealPlatform() {
  ticks_.stop();
  terminal_.restore();
  close(ttyFd_);
  // stderr comes back last, when the sound device is closed too.
}

void RealPlatform::idle() {
  if (idle_) idle_();
  terminal_.render();
}

void RealPlatform::restore() {
  terminal_.restore();
  stderrLog_.release();
}

}  // namespace platform
