#include "keyer/keying_port.h"

#include <cmath>

#include "desk/commands.h"
#include "desk/logger.h"
#include "desk/navigation.h"
#include "keyer/cw_messages.h"
#include "keyer/keyer.h"
#include "platform/keyboard.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "ui/ui.h"

namespace kalmo {

namespace {
namespace scan = platform::scan;

constexpr uint8_t kCtrlF2 = scan::kCtrlF1 + 1;
constexpr uint8_t kCtrlF3 = scan::kCtrlF1 + 2;
constexpr uint8_t kCtrlF4 = scan::kCtrlF1 + 3;

std::string currentCall(const Logger& logger) {
  const QsoRecord* record = currentRecord(logger);
  return record != nullptr ? record->call.str() : std::string();
}

// The space factor is a real of the PC's six-byte format (a 40-bit
// significand): kept to that precision, its steps of 0.1 land where the
// operator's setup files expect them (from 1.0 down, just below 0.6).
double sixByteReal(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  int exponent = 0;
  const double significand = std::frexp(x, &exponent);
  return std::ldexp(std::round(std::ldexp(significand, 40)), exponent - 40);
}

// Changes one setting; false when the key is not a speed or ratio key.
bool changeSetting(KeyerState& state, uint8_t scanCode) {
  switch (scanCode) {
    case scan::kCtrlF1:
      if (state.dotDashRatio < 1200) state.dotDashRatio += 25;
      return true;
    case kCtrlF2:
      if (state.dotDashRatio > 400) state.dotDashRatio -= 25;
      return true;
    case kCtrlF3:
      if (state.dotSpaceRatio < 1.5) state.dotSpaceRatio = sixByteReal(state.dotSpaceRatio + 0.1);
      return true;
    case kCtrlF4:
      if (state.dotSpaceRatio >= 0.6) state.dotSpaceRatio = sixByteReal(state.dotSpaceRatio - 0.1);
      return true;
    case scan::kCtrlLeft:
      if (state.cwSpeed > 10) state.cwSpeed -= 2;
      return true;
    case scan::kCtrlRight:
      if (state.cwSpeed < 44) state.cwSpeed += 2;
      return true;
    case scan::kCtrlPgDn:
      state.cwSpeed = state.cwSpeed < 20 ? 10 : state.cwSpeed - 10;
      return true;
    case scan::kCtrlPgUp:
      state.cwSpeed = state.cwSpeed > 34 ? 44 : state.cwSpeed + 10;
      return true;
    default:
      return false;
  }
}

void showRatio(platform::Screen& screen, int y1, int background, std::string_view label,
               double value) {
  screen.setWindow(35, y1, 60, y1 + 1);
  screen.setTextBackground(background);
  screen.setTextColor(15);
  screen.clrScr();
  screen.writeLn(label);
  screen.write("          1 : " + text::formatReal(value, 4, 2));
}

void showKeyerChange(Logger& logger, uint8_t scanCode, const KeyerState& state) {
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX();
  const int y = screen.whereY();
  if (scanCode == scan::kCtrlF1 || scanCode == kCtrlF2) {
    showRatio(screen, 22, 6, " Dot / dash ratio    :", state.dotDashRatio / 200.0);
  } else if (scanCode == kCtrlF3 || scanCode == kCtrlF4) {
    showRatio(screen, 24, 7, " Dot / space ratio   :", state.dotSpaceRatio);
  } else {
    screen.setWindow(2, 1, 60, 8);
    screen.setTextBackground(4);
    screen.setTextColor(15);
    screen.gotoXY(46, 6);
    screen.write(std::to_string(state.cwSpeed) + " ");
  }
  screen.setTextBackground(2);
  screen.setWindow(2, 10, 60, 18);
  screen.gotoXY(x, y);
}

// Opens the port's device and installs its profile; reports a device that
// will not open on the status line and leaves the keyer without lines.
bool takePort(Logger& logger, const KeyingProfile& profile, platform::PortKind kind, uint16_t base,
              const std::string& name) {
  const std::string device = logger.platform.ports.deviceFor(base);
  std::string error;
  std::unique_ptr<platform::PortRegister> reg =
      logger.platform.portDevices.open(device, kind, error);
  if (reg == nullptr) {
    logger.keyer.installProfile(nullptr, nullptr, {});
    showStatusLine(logger, 20, name + " not opened: " + error);
    return false;
  }
  logger.keyer.installProfile(&profile, std::move(reg), name);
  return true;
}

std::string portName(std::string_view kind, int n) {
  return std::string(kind) + std::to_string(n);
}
}  // namespace

void adjustKeyer(Logger& logger, uint8_t scanCode, bool show) {
  KeyerState state;
  {
    auto held = logger.keyer.holdTicks();
    changeSetting(*held, scanCode);
    logger.keyer.setSpeed(held->cwSpeed);
    state = *held;
  }
  if (show && (scanCode == scan::kCtrlF1 || scanCode == kCtrlF2 || scanCode == kCtrlF3 ||
               scanCode == kCtrlF4 || scanCode == scan::kCtrlLeft || scanCode == scan::kCtrlRight ||
               scanCode == scan::kCtrlPgDn || scanCode == scan::kCtrlPgUp)) {
    showKeyerChange(logger, scanCode, state);
  }
  logger.ui.flushKeyboard();
}

std::string keyboardSerial(Logger& logger) {
  const QsoRecord* record = currentRecord(logger);
  const std::string serial =
      text::zeroPadded(text::withoutBlanks(record != nullptr ? record->qsoNumber.str() : ""), 3);
  return cutNumbers(serial, logger.keyer.snapshot().cwAbbrev);
}

void keyboardCw(Logger& logger) {
  logger.ui.hideCursor();
  logger.keyer.abortSending();
  logger.ui.showMessageBox(32, 20, "CW = KEYBOARD", 0x8B);
  for (;;) {
    const uint16_t key = logger.ui.readKeyCode();
    if (key == ui::key::kEsc) {
      if (!logger.keyer.sending()) break;
      logger.keyer.abortSending();
      continue;
    }
    if (key < 256) {
      const char c = text::upperCase(std::string(1, static_cast<char>(key)))[0];
      if (c == ' ' || c == '/' || (c >= '0' && c <= '9') || c == '=' || c == '?' ||
          (c >= 'A' && c <= 'Z')) {
        logger.keyer.appendToSendBuffer(std::string(1, c));
      }
      continue;
    }
    const uint8_t code = static_cast<uint8_t>(key >> 8);
    if (code == scan::kAltK || code == scan::kAltX) break;
    if (code == scan::kF1) {
      logger.keyer.appendToSendBuffer(logger.params.cwMessages[1]);
    } else if (code == scan::kF1 + 1) {
      logger.keyer.appendToSendBuffer("5NN " + keyboardSerial(logger) + " ");
    } else if (code == scan::kF1 + 4) {
      logger.keyer.appendToSendBuffer(text::removeChar(currentCall(logger), ' '));
    } else if (code >= scan::kF1 + 2 && code <= scan::kF10) {
      logger.keyer.appendToSendBuffer(logger.params.cwMessages[code - scan::kF1 + 1]);
    } else if (code == scan::kIns) {
      logger.keyer.replaceSendBuffer("+" + currentCall(logger) + " 5NN -" + keyboardSerial(logger) +
                                     " ");
    } else if (code == scan::kCtrlLeft || code == scan::kCtrlRight ||
               (code >= scan::kCtrlPgDn && code <= scan::kCtrlPgUp)) {
      adjustKeyer(logger, code, false);
    }
  }
  logger.platform.screen.setTextColor(15);
  logger.ui.closeWindow();
  setInsertModeCursor(logger);
}

std::string setUpKeyingPort(Logger& logger) {
  const platform::PortTable& ports = logger.platform.ports;
  const uint16_t keyingPort = logger.params.keyingPort;
  logger.keyer.installProfile(nullptr, nullptr, {});
  for (int n = 1; n <= ports.comCount(); ++n) {
    if (keyingPort == ports.comBase(n) + kSerialProfile.registerOffset &&
        takePort(logger, kSerialProfile, platform::PortKind::kSerial, ports.comBase(n),
                 portName("COM", n))) {
      logger.keyer.pttOff();
      logger.keyer.abortSending();
    }
  }
  for (int n = 1; n <= ports.lptCount(); ++n) {
    if (keyingPort == ports.lptBase(n) + kParallelProfile.registerOffset &&
        takePort(logger, kParallelProfile, platform::PortKind::kParallel, ports.lptBase(n),
                 portName("LPT", n))) {
      logger.keyer.pttOff();
      logger.keyer.abortSending();
    }
  }
  return keyingPortName(logger);
}

bool selectKeyingPort(Logger& logger, platform::PortKind kind, int n) {
  logger.keyer.releaseLines(false);
  const platform::PortTable& ports = logger.platform.ports;
  const bool serial = kind == platform::PortKind::kSerial;
  const int count = serial ? ports.comCount() : ports.lptCount();
  if (n < 1 || n > count) return false;
  const KeyingProfile& profile = serial ? kSerialProfile : kParallelProfile;
  const uint16_t base = serial ? ports.comBase(n) : ports.lptBase(n);
  // The old device is closed before the new one opens: it may be the same.
  logger.keyer.releaseLines(true);
  logger.params.keyingPort = static_cast<uint16_t>(base + profile.registerOffset);
  takePort(logger, profile, kind, base, portName(profile.kind, n));
  return true;
}

void releaseKeyingLines(Logger& logger) {
  logger.keyer.releaseLines(true);
}

std::string keyingPortName(Logger& logger) {
  return logger.keyer.snapshot().keyingPortName;
}

}  // namespace kalmo
