/*
 * Moves the contest's parameters between their file and logger.params.
 */
#include "desk/parameter_file.h"

#include "contest/contest_parameters.h"
#include "desk/logger.h"
#include "platform/files.h"

namespace kalmo {

void loadContestParameters(Logger& logger) {
  const std::string& name = logger.parameterFileName;
  ContestParameters& p = logger.params;
  p = parseContestParameters(platform::files::readAll(logger.platform.files, name), name);
  // The checked port overwrites the parsed one in the parameters, so a later save writes the
  // checked value, which may differ from the one read.
  p.keyingPort =
      machineKeyingPort(logger.platform.ports, p.keyingPort, logger.platform.rig != nullptr);
  logger.desk.currentMode = p.mode();
}

void saveContestParameters(Logger& logger) {
  platform::files::replaceWhole(logger.platform.files, logger.parameterFileName,
                                contestParametersText(logger.params));
}

}  // namespace kalmo
