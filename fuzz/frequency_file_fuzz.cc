// The frequency file on any bytes, as a start finds it beside a log of ten
// QSOs on 20 m: it is cut to its whole entries inside the log, and a QSO
// takes a frequency only from an entry that holds for its record and lies
// on its band; every other QSO's frequency is not known.
#include <cstddef>
#include <cstdint>
#include <string>

#include "contest/frequency_file.h"
#include "desk/log_file.h"
#include "memory_logger.h"
#include "support/qso_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  constexpr int kQsos = 10;
  std::string log;
  for (int i = 1; i <= kQsos; ++i)
    log += testing_support::qsoRecord(i, "SM5AB" + std::string(1, static_cast<char>('A' + i)), {})
               .toBytes();

  fuzzing::MemoryLogger run;
  testing_support::MemoryFiles& memory = run.memory;
  memory.put("TEST.LOG", log);
  memory.put("TEST.FRQ", bytes);
  kalmo::Logger* logger = run.logger.get();
  logger->log.logCapacity = 20;
  kalmo::allocateTables(logger->log);
  if (kalmo::recoverLogFile(*logger) != 0) __builtin_trap();
  const std::string kept = memory.read("TEST.FRQ");
  if (kept != bytes.substr(0, kalmo::frequencyFileLength(size, kQsos))) __builtin_trap();
  kalmo::loadLog(*logger);
  if (logger->log.loggedCount() != kQsos) __builtin_trap();
  for (int i = 0; i < static_cast<int>(logger->frequencies.size()); ++i) {
    const uint64_t hz = logger->frequencies[i];
    if (hz == 0) continue;
    if (i < 1 || i > kQsos || hz < 14'000'000 || hz > 14'350'000) __builtin_trap();
    if (kalmo::frequencyOf(kept, i, logger->log[i]) != hz) __builtin_trap();
  }
  return 0;
}
