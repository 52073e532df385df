/*
 * Writes and reads 32-bit numbers byte by byte with shifts, so the stored order is the same on any
 * machine, and computes a table-driven checksum.
 */
#include "record/binary_fields.h"

#include <array>

namespace kalmo {

void putNumber(std::string& out, uint32_t value) {
  for (size_t i = 0; i < kNumberSize; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t numberAt(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  // Without the cast to unsigned char, a byte from 80h up could sign-extend over the higher ones.
  for (size_t i = 0; i < kNumberSize; ++i)
    value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

uint32_t crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace kalmo
