/*
 * Builds a program's services around one terminal descriptor and gathers them in platform_. The
 * keyboard and the clock both call back into idle(), so a key wait and a delay refresh the screen
 * in the same way. The radio is not part of construction: connectRig adds it afterwards. At the
 * end the terminal is given back before its descriptor is closed.
 */
#include "platform/linux/real_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/linux/port_discovery.h"
#include "platform/linux/realtime_kit.h"
#include "platform/linux/rig_plugin.h"

namespace platform {

namespace {

int openTerminalDevice() {
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) return fd;
  // A duplicate, because the destructor closes ttyFd_ and standard input itself must stay open.
  if (isatty(STDIN_FILENO)) return dup(STDIN_FILENO);
  throw std::runtime_error(std::string("no terminal: /dev/tty: ") + std::strerror(errno));
}

// The tick thread's real time when the process may not set it itself; why
// not goes to the stderr log.
int askRealtimeKitForTicks(pid_t tid, int priority) {
  const RealTimeGrant grant = askRealtimeKit(tid, priority);
  if (grant.priority == 0)
    std::fprintf(stderr, "kalmo: keyer at normal priority: RealtimeKit: %s\n",
                 grant.reason.c_str());
  return grant.priority;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

void bindPorts(PortTable& ports, const Config& config) {
  std::map<std::string, std::string> overrides;
  // Only names that the configuration sets get an entry; discoverPorts receives the rest simply as
  // absent.
  for (const char* name : {"com1", "com2", "com3", "com4", "lpt1", "lpt2"})
    if (auto device = config.get(name)) overrides[name] = *device;
  discoverPorts(ports, overrides);
}

// Members are initialised in the order the class declares them, not in the order of this list.
// signals_ comes first, so threads started by later members inherit its SIGWINCH block; profile_
// must precede blink_ and terminal_, which are built from it, and platform_ comes last because it
// takes the others.
RealPlatform::RealPlatform(const Config& config, std::function<void()> idle)
    : stderrLog_(config),
      speaker_(config),
      voicePlayer_(config.get("voice.device")),
      voiceMonitor_(config.get("sound.device")),
      voiceRecorder_(config.get("voice.input")),
      ttyFd_(openTerminalDevice()),
      profile_(terminalProfile(environmentValue("TERM"), !environmentValue("TMUX").empty())),
      blink_(blinkMode(profile_, config.get("terminal.blink"))),
      terminal_(screen_, ttyFd_, profile_, blink_),
      idle_(std::move(idle)),
      keyboard_(
          ttyFd_, [this] { this->idle(); },
          TerminalKeyboard::Options{terminal_.keyStrings(), profile_.rxvtKeys,
                                    [this] { terminal_.useKittyKeys(); }}),
      clock_([this] { this->idle(); }),
      ticks_(askRealtimeKitForTicks),
      capsLock_("/sys/class/leds", ttyFd_),
      platform_{screen_, keyboard_,    clock_, speaker_, capsLock_,
                ports_,  portDevices_, files_, &ticks_} {
  bindPorts(ports_, config);
  platform_.pttLeadMs = std::stoi(config.get("keyer.ptt-lead-ms").value_or("0"));
  platform_.pttTailMs = std::stoi(config.get("keyer.ptt-tail-ms").value_or("0"));
  platform_.voicePlayer = &voicePlayer_;
  platform_.voiceMonitor = &voiceMonitor_;
  platform_.voiceRecorder = &voiceRecorder_;
}

RealPlatform::~RealPlatform() {
  // The tick thread is stopped while all the members still exist; they are destroyed only after
  // this body.
  ticks_.stop();
  terminal_.restore();
  close(ttyFd_);
  // stderr comes back last, when the sound device is closed too.
}

void RealPlatform::connectRig(const Config& config) {
  if (auto settings = rigSettings(config)) {
    std::string problem;
    if (const RigPlugin* plugin = rigPlugin(&problem)) {
      rig_ = plugin->open(*settings, &problem);
      // A plugin that loads but cannot start the radio ends the start with ConfigError, whereas
      // one that cannot be loaded only leaves a start problem and a silent radio.
      if (!rig_) throw ConfigError(problem);
    } else {
      rig_ = std::make_unique<UnloadedRig>();
      platform_.startProblems.push_back(std::string("RIG: CANNOT LOAD ") + kRigPluginFile);
    }
    // Borrowed: rig_ keeps the ownership.
    platform_.rig = rig_.get();
    platform_.pttThroughRig = settings->pttThroughCat;
  }
}

void RealPlatform::idle() {
  // The program draws its side column for the terminal's size as it is now.
  terminal_.followSize();
  // The hook may be empty, and calling an empty std::function would throw.
  if (idle_) idle_();
  terminal_.render();
}

void RealPlatform::restore() {
  terminal_.restore();
  speaker_.finishOpening();
  // Released last, so that whatever is printed while the speaker finishes opening still goes to
  // the log.
  stderrLog_.release();
}

}  // namespace platform
