// The parameter file reader on any bytes: it either throws the run-time
// error of a number line that is no number, or reads fields within their
// widths and a keying port of this machine (or none).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "desk/logger.h"
#include "lifecycle/contest_parameters.h"
#include "platform/runtime_error.h"
#include "reader_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ReaderFixture& fixture = fuzzing::readerFixture();
  // A machine with one serial and one parallel port to check the port against.
  fixture.fake.ports.com[0].device = "/dev/ttyS0";
  fixture.fake.ports.lpt[0].device = "/dev/parport0";
  fixture.writeInput("FUZZ.PAR", data, size);
  auto logger = std::make_unique<kalmo::Logger>(fixture.fake.platform);
  logger->parameterFileName = "FUZZ.PAR";
  try {
    kalmo::loadContestParameters(*logger);
  } catch (const platform::RuntimeError&) {
    return 0;
  }
  const kalmo::ContestParameters& p = logger->params;
  if (p.stationCall.size() > 35 || p.modeText.size() > 3 || p.category.size() > 13 ||
      !kalmo::isMachineKeyingPort(*logger, p.keyingPort))
    __builtin_trap();
  kalmo::saveContestParameters(*logger);
  return 0;
}
