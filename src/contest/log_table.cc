#include "contest/log_table.h"

#include "text/strings.h"

namespace kalmo {

int computeLogCapacity() {
  return LogTable::kMaxCapacity;
}

void allocateTables(LogTable& log) {
  // Index 0 is unused; logCapacity + 1 is the entry line of a full log.
  log.records.assign(static_cast<size_t>(log.logCapacity) + 2, QsoRecord{});
  for (int i = 1; i <= log.logCapacity + 1; ++i) log[i].qsoNumber = text::rightJustified(i, 4);
}

}  // namespace kalmo
