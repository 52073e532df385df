// The super check partial file on any bytes: every call kept holds only
// letters in upper case, digits and "/", at most 14 of them; each line is a
// call or skipped; and a lookup of a part of every call finds that call, with
// the calls it gives in file order and each one holding the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "contest/super_check_partial.h"

namespace {

bool isCallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kalmo::SuperCheckPartial scp = kalmo::SuperCheckPartial::parse(text);
  size_t lines = 0;
  for (size_t start = 0; start < text.size(); ++lines) {
    const size_t end = text.find('\n', start);
    start = end == std::string_view::npos ? text.size() : end + 1;
  }
  if (scp.size() + scp.skippedLines() > lines) abort();
  for (size_t i = 0; i < scp.size(); ++i) {
    const std::string_view call = scp.call(i);
    if (call.empty() || call.size() > kalmo::SuperCheckPartial::kMaxCallLength) abort();
    for (char c : call)
      if (!isCallCharacter(c)) abort();
  }
  if (scp.empty()) return 0;
  // A part of a call from the middle of the file: its own call is among the
  // calls found, which come in file order and hold the part.
  const size_t chosen = scp.size() / 2;
  const std::string part(scp.call(chosen).substr(scp.call(chosen).size() / 3));
  const char* previous = nullptr;
  bool foundChosen = false;
  scp.forEachContaining(part, [&](std::string_view call) {
    if (call.find(part) == std::string_view::npos) abort();
    if (previous != nullptr && call.data() <= previous) abort();
    previous = call.data();
    foundChosen = foundChosen || call.data() == scp.call(chosen).data();
    return true;
  });
  if (!foundChosen) abort();
  return 0;
}
