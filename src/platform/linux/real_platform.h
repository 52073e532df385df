// The machine's real services bundled for a program's main: the terminal
// (screen, keyboard), the system clock, the sound card speaker, the tick
// thread, the ports of the configuration, and the signal handlers. Both
// programs build one; the logger connects the radio too.
#pragma once

#include <functional>
#include <memory>

#include "platform/config.h"
#include "platform/linux/led_caps_lock.h"
#include "platform/linux/signals.h"
#include "platform/linux/sound_speaker.h"
#include "platform/linux/sound_voice_player.h"
#include "platform/linux/sound_voice_recorder.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_port_devices.h"
#include "platform/linux/terminal.h"
#include "platform/linux/terminal_keyboard.h"
#include "platform/platform.h"
#include "platform/posix_files.h"
#include "platform/tick_source.h"

namespace platform {

// Binds COM1..COM4 and LPT1..LPT2 to the ports found on the machine, or to
// the devices the configuration names instead ("none" unbinds a port).
void bindPorts(PortTable& ports, const Config& config);

class RealPlatform {
 public:
  // Takes the terminal (/dev/tty). idle runs on the main thread while the
  // program waits for a key (after a wake, a resize, or at the time it asked
  // for with the keyboard's wakeBy) and at least ten times a second in a
  // delay; the screen is rendered right after it, so the hook need not render.
  // Throws std::runtime_error when there is no usable terminal.
  RealPlatform(const Config& config, std::function<void()> idle);
  ~RealPlatform();
  RealPlatform(const RealPlatform&) = delete;
  RealPlatform& operator=(const RealPlatform&) = delete;

  // Starts talking to the radio of the configuration, if one is set. When
  // its plugin cannot be loaded the radio is one that never answers, and
  // the entry screen says why.
  void connectRig(const Config& config);

  Platform& platform() { return platform_; }
  Terminal& terminal() { return terminal_; }
  const SoundSpeaker& speaker() const { return speaker_; }
  // Gives the terminal and stderr back, for a report that follows; safe to
  // call more than once (the destructor does it too).
  void restore();

 private:
  void idle();

  SignalHandlers signals_;
  StderrLog stderrLog_;  // before anything that may print
  SoundSpeaker speaker_;
  SoundVoicePlayer voicePlayer_;   // voice.device: to the radio
  SoundVoicePlayer voiceMonitor_;  // sound.device: played back to the operator
  SoundVoiceRecorder voiceRecorder_;
  int ttyFd_;
  TerminalProfile profile_;
  BlinkMode blink_;
  Screen screen_;
  Terminal terminal_;
  std::function<void()> idle_;
  TerminalKeyboard keyboard_;
  SystemClock clock_;
  ThreadTickSource ticks_;
  PortTable ports_;
  LedCapsLock capsLock_;
  SystemPortDevices portDevices_;
  PosixFiles files_;
  std::unique_ptr<Rig> rig_;  // null: no radio configured
  Platform platform_;
};

}  // namespace platform
