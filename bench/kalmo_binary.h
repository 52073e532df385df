// The kalmo binary a benchmark runs: KALMO_BENCH_BINARY when set (another
// build's kalmo, for figures before and after a change), else this build's.
#pragma once

#include <cstdlib>
#include <string>

#include "e2e/harness.h"

namespace bench {

inline std::string kalmoBinary() {
  const char* other = std::getenv("KALMO_BENCH_BINARY");
  return other != nullptr ? std::string(other) : e2e::binaryPath("kalmo");
}

}  // namespace bench
