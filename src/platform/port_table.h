// The serial and parallel ports of the machine, as the BIOS listed them at
// 0040:0000 and 0040:0008: COM1..COM4 and LPT1..LPT2 with their PC base
// addresses, each bound to a device of this machine. Only bound ports count.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

struct PortBinding {
  uint16_t base = 0;   // 3F8h, 2F8h, 3E8h, 2E8h; 378h, 278h
  std::string device;  // /dev/ttyUSB0, /dev/parport0, ...; empty: not present
  bool present() const { return !device.empty(); }
};

struct PortTable {
  static constexpr std::array<uint16_t, 4> kComBases{0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static constexpr std::array<uint16_t, 2> kLptBases{0x378, 0x278};

  PortTable();  // every port at its PC base address, none bound

  std::array<PortBinding, 4> com;  // COM1..COM4
  std::array<PortBinding, 2> lpt;  // LPT1..LPT2

  // The BIOS view: present ports are listed first, in order, with their base
  // addresses.
  int comCount() const;
  int lptCount() const;
  uint16_t comBase(int n) const;  // n = 1..4 among the present ports, 0 past the count
  uint16_t lptBase(int n) const;  // n = 1..4
  // The device bound to a base address, or empty.
  std::string deviceFor(uint16_t base) const;
};

}  // namespace platform
