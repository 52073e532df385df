// CapsLock read from LED class devices, relative to its state at start.

#include "platform/linux/led_caps_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_platform.h"

namespace {

// A directory laid out like the kernel's LED class, with two CapsLock LEDs and one NumLock LED,
// all dark.
class LedCapsLockTest : public ::testing::Test {
 protected:
  LedCapsLockTest() {
    for (const char* led : {"input3::capslock", "input7::capslock", "input3::numlock"}) {
      std::filesystem::create_directories(dir.path() + "/" + led);
      set(led, 0);
    }
  }
  void set(const std::string& led, int brightness) {
    // The temporary stream closes at the end of the statement, so the value is in the file before
    // the next read.
    std::ofstream(dir.path() + "/" + led + "/brightness") << brightness << "\n";
  }
  testing_support::TempDir dir;
};

TEST_F(LedCapsLockTest, FollowsAnyKeyboardsLedFromItsStateAtStart) {
  platform::LedCapsLock caps(dir.path());
  EXPECT_TRUE(caps.readable());
  EXPECT_FALSE(caps.on());
  set("input3::numlock", 1);
  // NumLock's LED does not count.
  EXPECT_FALSE(caps.on());
  set("input7::capslock", 1);
  EXPECT_TRUE(caps.on());
  // Takes the present state as the new start: the LED is lit, so from here lit reads as off and
  // dark as on.
  caps.reset();
  EXPECT_FALSE(caps.on());
  set("input7::capslock", 0);
  EXPECT_TRUE(caps.on());
}

TEST_F(LedCapsLockTest, LitAtStartReadsAsReceive) {
  set("input3::capslock", 1);
  platform::LedCapsLock caps(dir.path());
  EXPECT_FALSE(caps.on());
  set("input3::capslock", 0);
  EXPECT_TRUE(caps.on());
}

TEST(LedCapsLock, WithNothingToReadItIsAlwaysOff) {
  testing_support::TempDir dir;
  // The directory does not exist, and that must not throw.
  platform::LedCapsLock caps(dir.path() + "/none");
  EXPECT_FALSE(caps.readable());
  EXPECT_FALSE(caps.on());
}

}  // namespace
