// Small routines both programs share: string clean-up, bit operations, the
// BIOS port tables, the free interrupt vector, hexadecimal text and numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/port_table.h"

namespace ui {

std::string upperCase(std::string_view s);  // a..z only; bytes above 127 stay
std::string removeChar(std::string_view s, char ch);
int letterPosition(std::string_view letters, char ch);  // 1-based, 0 when absent

constexpr bool testBit(uint32_t v, int n) {
  return (v >> n) & 1u;
}
constexpr uint32_t setBit(uint32_t v, int n) {
  return v | (1u << n);
}
constexpr uint32_t clearBit(uint32_t v, int n) {
  return v & ~(1u << n);
}

int biosComPortCount(const platform::PortTable& ports);
int biosLptPortCount(const platform::PortTable& ports);
uint16_t biosComPortBase(const platform::PortTable& ports, int n);
uint16_t biosLptPortBase(const platform::PortTable& ports, int n);

// Vectors 255 down to 90: the first null one, else 253.
int findFreeInterruptVector(const platform::VectorTable& vectors);

std::string hexString(uint32_t v);  // "" for 0, "FF" for 255

// Pascal-style real formatting (Str(r:width:decimals)); decimals 0 rounds
// halves away from zero.
std::string formatReal(double r, int width, int decimals);

// A real in the exponent form of the programs' text files, right-aligned in
// width: " 1.0000000000E+00" at the default width 17 (width - 7 decimals,
// 1 to 10 of them).
std::string formatScientific(double r, int width = 17);

// A base file name both programs accept: not empty and, in its first 12
// characters, none of blank ( ) * + , . / : ; < = > ? [ \ ]. So a name can
// never reach outside the current directory.
inline bool isValidFileName(std::string_view name) {
  constexpr std::string_view kForbidden = " ()*+,./:;<=>?[\\]";
  if (name.empty()) return false;
  return name.substr(0, 12).find_first_of(kForbidden) == std::string_view::npos;
}

}  // namespace ui
