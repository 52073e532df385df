// The log's journal on any bytes, as a start finds it beside a log of ten
// QSOs: a whole journal comes back byte for byte from its entries and is
// written into the log only at its places; any other leaves the log as it
// was. Either way the log keeps its length and the journal is emptied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "contest/log_journal.h"
#include "desk/log_file.h"
#include "memory_logger.h"
#include "support/qso_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string log;
  for (int i = 1; i <= 10; ++i) log += testing_support::qsoRecord(i, "SM5ABC", {}).toBytes();

  const auto entries = kalmo::parseJournal(bytes);
  if (entries && kalmo::journalBytes(*entries) != bytes) __builtin_trap();
  const bool applies = entries && kalmo::journalFitsLog(*entries, log.size());
  std::string expected = log;
  if (applies)
    for (const kalmo::JournalEntry& entry : *entries)
      expected.replace(entry.offset, entry.record.size(), entry.record);

  fuzzing::MemoryLogger run;
  testing_support::MemoryFiles& memory = run.memory;
  memory.put("TEST.LOG", log);
  memory.put("TEST.JNL", bytes);
  kalmo::Logger* logger = run.logger.get();
  if (kalmo::recoverLogFile(*logger) != 0) __builtin_trap();
  if (memory.read("TEST.LOG") != expected || !memory.read("TEST.JNL").empty()) __builtin_trap();
  return 0;
}
