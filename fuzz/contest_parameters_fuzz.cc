// The parameter file reader on any bytes, in memory: it either throws the
// run-time error of a number line that is no number, or reads fields within
// their widths that write back as a text reading the same, and a keying port
// of this machine (or none).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "contest/contest_parameters.h"
#include "platform/runtime_error.h"

namespace {

// A machine with one serial and one parallel port to check the port against.
const platform::PortTable& machinePorts() {
  static const platform::PortTable ports = [] {
    platform::PortTable p;
    p.com[0].device = "/dev/ttyS0";
    p.lpt[0].device = "/dev/parport0";
    return p;
  }();
  return ports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kalmo::ContestParameters p;
  try {
    p = kalmo::parseContestParameters(text, "FUZZ.PAR");
  } catch (const platform::RuntimeError&) {
    return 0;
  }
  if (p.stationCall.size() > 35 || p.modeText.size() > 3 || p.operatorName.size() > 35 ||
      p.category.size() > 13)
    __builtin_trap();
  for (int i = 1; i <= kalmo::ContestParameters::kMessages; ++i)
    if (p.cwMessages[i].size() > 35) __builtin_trap();

  const std::string written = kalmo::contestParametersText(p);
  if (kalmo::contestParametersText(kalmo::parseContestParameters(written, "FUZZ.PAR")) != written)
    __builtin_trap();

  const uint16_t port = kalmo::machineKeyingPort(machinePorts(), p.keyingPort, false);
  if (!kalmo::isMachineKeyingPort(machinePorts(), port)) __builtin_trap();
  return 0;
}
