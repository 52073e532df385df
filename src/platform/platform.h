// Everything the machine provides, handed by reference to the program's
// logic. The apps build it from the real services; tests from fakes.
#pragma once

#include <string>
#include <vector>

#include "platform/caps_lock.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/port_devices.h"
#include "platform/port_table.h"
#include "platform/rig.h"
#include "platform/screen.h"
#include "platform/speaker.h"
#include "platform/tick_source.h"
#include "platform/voice.h"

namespace platform {

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  CapsLock& capsLock;
  PortTable& ports;
  PortDevices& portDevices;
  // The current directory's files.
  Files& files;
  // The keyer's timer (never null).
  TickSource* ticks = nullptr;
  // The radio on its CAT line; null: no radio is configured.
  Rig* rig = nullptr;
  // PTT through the radio instead of the keying port's line (rig.ptt = cat).
  bool pttThroughRig = false;
  // The keyer's PTT lead and tail: from PTT on to the first key-down, and
  // from the end of the sending to PTT off (keyer.ptt-lead-ms, -tail-ms).
  int pttLeadMs = 0;
  int pttTailMs = 0;
  // The voice messages: played to the radio (voice.device), played back to
  // the operator (sound.device), recorded (voice.input). Null: none.
  VoicePlayer* voicePlayer = nullptr;
  VoicePlayer* voiceMonitor = nullptr;
  VoiceRecorder* voiceRecorder = nullptr;
  // The services of the configuration that could not be started, one short
  // line each, said on the status line once the entry screen is up.
  std::vector<std::string> startProblems{};
};

}  // namespace platform
