// What the fuzzers of the files beside the log share: a logger of the
// contest TEST on the fake platform, its files in memory.
#pragma once

#include <memory>

#include "desk/logger.h"
#include "support/fake_platform.h"
#include "support/memory_files.h"

namespace fuzzing {

struct MemoryLogger {
  MemoryLogger() : logger(std::make_unique<kalmo::Logger>(machine)) {
    logger->contestName = "TEST";
    logger->logFileName = "TEST.LOG";
  }

  testing_support::FakePlatform fake;
  testing_support::MemoryFiles memory;
  platform::Platform machine{fake.screen, fake.keyboard,    fake.clock, fake.speaker, fake.capsLock,
                             fake.ports,  fake.portDevices, memory,     &fake.ticks};
  std::unique_ptr<kalmo::Logger> logger;
};

}  // namespace fuzzing
