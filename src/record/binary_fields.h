// The pieces of the logger's own binary files beside the log (the journal,
// the frequency file): numbers of 4 bytes, lowest first, and the CRC-32 of
// zlib and PNG (reflected polynomial EDB88320h) that checks their contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kalmo {

inline constexpr size_t kNumberSize = 4;

void putNumber(std::string& out, uint32_t value);
// The number at bytes[at .. at + 3]; the bytes must be there.
uint32_t numberAt(std::string_view bytes, size_t at);

uint32_t crc32(std::string_view bytes);

}  // namespace kalmo
