// The few words a status line gives for a file that could not be written.
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace platform_test {
namespace {

TEST(FailureWords, OfTheSystemsError) {
  struct Case {
    int err;
    std::string_view expected;
  };
  // EIO expects glibc's strerror text in capitals, while the other errors expect short words of
  // their own; a full disk and an exceeded quota share theirs.
  for (Case c : {Case{ENOSPC, "DISK FULL"}, Case{EDQUOT, "DISK FULL"}, Case{EFBIG, "SIZE LIMIT"},
                 Case{EACCES, "ACCESS DENIED"}, Case{EPERM, "ACCESS DENIED"},
                 Case{EROFS, "READ-ONLY"}, Case{EIO, "INPUT/OUTPUT ERROR"}}) {
    const platform::RuntimeError error(platform::errorCodeFromErrno(c.err, true), "SAC26.ADI",
                                       std::strerror(c.err), c.err);
    EXPECT_EQ(platform::failureWords(error), c.expected) << std::strerror(c.err);
  }
}

TEST(FailureWords, WithoutTheSystemsError) {
  // With no errno given, the detail text is used, in capitals. Without a detail either, just the
  // code number is left, here 101.
  EXPECT_EQ(platform::failureWords(platform::RuntimeError(101, "LPT1", "printer gone")),
            "PRINTER GONE");
  EXPECT_EQ(platform::failureWords(platform::RuntimeError(101, "SAC26.ADI")), "RUNTIME ERROR 101");
}

}  // namespace
}  // namespace platform_test
