/*
 * Turns a register address or a port number into an installed keying profile and reports the
 * outcome as a KeyingPortChoice. Start-up searches the port table for the address, while the COMn
 * and LPTn commands go the other way and compute the address from the port. Both end in takePort,
 * which opens the device and hands it to the keyer. The old lines are given up before a new device
 * is opened.
 */
#include "keyer/keying_port.h"

#include <memory>

namespace kalmo {

namespace {
// Opens the port's device and installs its profile; a device that will not
// open leaves the keyer without lines and says why.
bool takePort(Keyer& keyer, platform::PortDevices& devices, const KeyingProfile& profile,
              platform::PortKind kind, const std::string& device, KeyingPortChoice& choice) {
  std::string error;
  std::unique_ptr<platform::PortRegister> reg = devices.open(device, kind, error);
  if (reg == nullptr) {
    keyer.installProfile(nullptr, nullptr, {});
    // The message needs the name, so it is built before the name is cleared.
    choice.failure = choice.name + " not opened: " + error;
    choice.name.clear();
    return false;
  }
  keyer.installProfile(&profile, std::move(reg), choice.name);
  return true;
}

std::string portName(std::string_view kind, int n) {
  return std::string(kind) + std::to_string(n);
}
}  // namespace

KeyingPortChoice setUpKeyingPort(Keyer& keyer, const platform::PortTable& ports,
                                 platform::PortDevices& devices, uint16_t keyingPort,
                                 uint16_t rigKeyingPort) {
  KeyingPortChoice choice{.keyingPort = keyingPort};
  keyer.installProfile(nullptr, nullptr, {});
  // When radio keying cannot be installed, the same value is looked up among the machine's ports
  // like any other address.
  if (keyingPort == rigKeyingPort && keyer.installRigKeying()) {
    keyer.abortSending();
    choice.name = keyer.keyingPortName();
    return choice;
  }
  auto tryPort = [&](const KeyingProfile& profile, platform::PortKind kind, uint16_t base, int n) {
    // A serial port at base 0x3F8 matches a keyingPort of 0x3FC, since 0x3F8 + 4 = 0x3FC.
    if (keyingPort != base + profile.registerOffset) return;
    choice.name = portName(profile.kind, n);
    if (takePort(keyer, devices, profile, kind, ports.deviceFor(base), choice)) {
      keyer.pttOff();
      keyer.abortSending();
    }
  };
  for (int n = 1; n <= ports.comCount(); ++n)
    tryPort(kSerialProfile, platform::PortKind::kSerial, ports.comBase(n), n);
  for (int n = 1; n <= ports.lptCount(); ++n)
    tryPort(kParallelProfile, platform::PortKind::kParallel, ports.lptBase(n), n);
  choice.name = keyer.keyingPortName();
  return choice;
}

std::optional<KeyingPortChoice> selectRigKeying(Keyer& keyer, uint16_t rigKeyingPort) {
  keyer.releaseLines(true);
  if (!keyer.installRigKeying()) return std::nullopt;
  return KeyingPortChoice{.keyingPort = rigKeyingPort, .name = keyer.keyingPortName()};
}

std::optional<KeyingPortChoice> selectKeyingPort(Keyer& keyer, const platform::PortTable& ports,
                                                 platform::PortDevices& devices,
                                                 platform::PortKind kind, int n) {
  keyer.releaseLines(false);
  const bool serial = kind == platform::PortKind::kSerial;
  const int count = serial ? ports.comCount() : ports.lptCount();
  // This test comes before the base lookup and before the old device is closed.
  if (n < 1 || n > count) return std::nullopt;
  const KeyingProfile& profile = serial ? kSerialProfile : kParallelProfile;
  const uint16_t base = serial ? ports.comBase(n) : ports.lptBase(n);
  KeyingPortChoice choice{.keyingPort = static_cast<uint16_t>(base + profile.registerOffset),
                          .name = portName(profile.kind, n)};
  // The old device is closed before the new one opens: it may be the same.
  keyer.releaseLines(true);
  // The result can be ignored: a failed open still returns a choice, with its failure text set and
  // its name empty.
  takePort(keyer, devices, profile, kind, ports.deviceFor(base), choice);
  return choice;
}

}  // namespace kalmo
