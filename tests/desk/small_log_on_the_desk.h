// The small log of the output tests, held by a logger as the desk holds it.
#pragma once

#include "desk/logger.h"
#include "support/contest_logs.h"

namespace desk_test {

struct SmallLogOnTheDesk : testing_support::LogFixture {
  SmallLogOnTheDesk() {
    testing_support::fillSmallLog(*this);
    logger.contestName = contestName;
    logger.log = log;
    logger.params = params;
    logger.scoring = scoring;
    logger.stats = stats;
  }
  kalmo::Logger logger{fake.platform};
};

}  // namespace desk_test
