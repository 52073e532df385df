/*
 * Runs an export's write and puts a failure or the number of skipped QSOs on a status line, so the
 * caller can carry on.
 */
#include "desk/output_writes.h"

#include <string>

#include "desk/commands.h"
#include "platform/runtime_error.h"

namespace kalmo {

bool writeOutput(Logger& logger, int row, std::string_view kind,
                 const std::function<void()>& write) {
  try {
    write();
    return true;
  } catch (const platform::RuntimeError& e) {
    // Only platform::RuntimeError ends here; any other exception from write goes on to the caller.
    showStatusLine(logger, row, std::string(kind) + " NOT WRITTEN: " + platform::failureWords(e));
    return false;
  }
}

void showLeftOutWithoutBand(Logger& logger, int row, std::string_view kind, int count) {
  if (count == 0) return;
  showStatusLine(logger, row,
                 std::string(kind) + ": " + std::to_string(count) +
                     (count == 1 ? " QSO" : " QSOs") + " of no band left out");
}

}  // namespace kalmo
