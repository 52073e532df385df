// The key decoder on any bytes from the terminal, split anywhere and with
// timeouts anywhere, with rxvt's key forms or without: every key it gives is
// a character 1..255 or 0 followed by a scan code, and nothing stays pending
// after a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::KeyDecoder decoder;
  decoder.addSequence("\eOd", 0x73);
  if (size > 0 && (data[0] & 0x20)) decoder.useRxvtKeys();
  size_t i = 0;
  while (i < size) {
    // The first byte of each piece tells its length and whether a timeout follows.
    size_t length = data[i] & 0x0F;
    bool timeout = data[i] & 0x10;
    ++i;
    length = std::min(length, size - i);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length));
    i += length;
    if (timeout) {
      decoder.timeout();
      if (decoder.incomplete()) abort();
    }
    while (decoder.hasKey()) {
      if (decoder.takeKey() == 0) {
        if (!decoder.hasKey() || decoder.takeKey() == 0) abort();  // a scan code follows
      }
    }
  }
  return 0;
}
