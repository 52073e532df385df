/*
 * Answers the BIOS-style port questions by walking the two binding arrays in order and skipping
 * entries without a device, so the numbering closes up over gaps.
 */
#include "platform/port_table.h"

namespace platform {

namespace {
template <size_t N>
int countPresent(const std::array<PortBinding, N>& ports) {
  int n = 0;
  for (const auto& p : ports) n += p.present() ? 1 : 0;
  return n;
}

template <size_t N>
uint16_t nthPresentBase(const std::array<PortBinding, N>& ports, int n) {
  for (const auto& p : ports) {
    // The count drops only at present ports: with COM1 and COM3 bound, n = 2 passes over COM2 and
    // returns 3E8h. An n of 0 goes straight to -1 and ends in 0 too.
    if (p.present() && --n == 0) return p.base;
  }
  return 0;
}
}  // namespace

PortTable::PortTable() {
  for (size_t i = 0; i < com.size(); ++i) com[i].base = kComBases[i];
  for (size_t i = 0; i < lpt.size(); ++i) lpt[i].base = kLptBases[i];
}

int PortTable::comCount() const {
  return countPresent(com);
}
int PortTable::lptCount() const {
  return countPresent(lpt);
}
uint16_t PortTable::comBase(int n) const {
  return nthPresentBase(com, n);
}
uint16_t PortTable::lptBase(int n) const {
  return nthPresentBase(lpt, n);
}

std::string PortTable::deviceFor(uint16_t base) const {
  for (const auto& p : com)
    if (p.present() && p.base == base) return p.device;
  for (const auto& p : lpt)
    if (p.present() && p.base == base) return p.device;
  return {};
}

}  // namespace platform
