// The super check partial file read again while kalmo runs: a changed file
// is taken once it has stayed the same from one look to the next and is
// whole; a half-written, empty or unreadable one leaves the list in use.
#include "desk/super_check_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "desk/commands.h"
#include "logger_fixture.h"

namespace kalmo {
namespace {

constexpr int64_t kLook = SuperCheckPartialFile::kLookSeconds;

class SuperCheckFileTest : public LoggerTest {
 protected:
  void SetUp() override {
    allocate();
    logger.contestLoaded = true;
    dir.write("MASTER.SCP", "SM5ABC\nOH2BH\n");
    ASSERT_EQ(loadSuperCheckPartial(logger), "MASTER.SCP");
    ASSERT_EQ(logger.superCheckPartial.size(), 2u);
  }
  // The file as another program leaves it, with a time of change of its own
  // (a rewrite within the same clock tick keeps the size and the time).
  void rewrite(const std::string& bytes) {
    dir.write("MASTER.SCP", bytes);
    ++changes;
    const timespec times[2] = {{changes, 0}, {changes, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "MASTER.SCP", times, 0), 0);
  }
  // Looks at the file at each of the times.
  void lookAt(std::initializer_list<int64_t> times) {
    for (int64_t t : times) rereadSuperCheckPartial(logger, t);
  }
  std::string statusLine() const { return fake.screen.rowText(kStatusRow); }

  long changes = 1000;
  int64_t now = 100;
};

TEST_F(SuperCheckFileTest, AChangedFileIsTakenOnceItStaysTheSame) {
  rewrite("SM5ABC\nOH2BH\nLA1A\n");
  lookAt({now});  // the change is seen
  EXPECT_EQ(logger.superCheckPartial.size(), 2u);
  lookAt({now + 1});  // no look due yet
  EXPECT_EQ(logger.superCheckPartial.size(), 2u);
  rewrite("SM5ABC\nOH2BH\nLA1A\nOZ1ABC\nSM5?\n");  // still being written
  lookAt({now + kLook});
  EXPECT_EQ(logger.superCheckPartial.size(), 2u);
  lookAt({now + 2 * kLook});
  EXPECT_EQ(logger.superCheckPartial.size(), 4u);
  EXPECT_NE(statusLine().find("MASTER.SCP: 4 CALLS READ AGAIN, 1 SKIPPED"), std::string::npos)
      << statusLine();
  // Unchanged: nothing more is read or said.
  showStatusLine(logger, kStatusRow, "-");
  lookAt({now + 3 * kLook, now + 4 * kLook});
  EXPECT_EQ(statusLine().find("MASTER.SCP"), std::string::npos) << statusLine();
}

TEST_F(SuperCheckFileTest, AFileThatIsNotWholeLeavesTheListInUse) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut inside its last line", "SM5ABC\nOH2BH\nLA1"},
      {"empty", ""},
      {"no call in it", "# only a comment\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rewrite(c.bytes);
    lookAt({now, now + kLook});
    now += 2 * kLook;
    EXPECT_EQ(logger.superCheckPartial.size(), 2u);
    EXPECT_NE(statusLine().find("MASTER.SCP: NOT WHOLE - THE OLD LIST KEPT"), std::string::npos)
        << statusLine();
    // It is not read again until it changes again.
    showStatusLine(logger, kStatusRow, "-");
    lookAt({now, now + kLook});
    now += 2 * kLook;
    EXPECT_EQ(statusLine().find("MASTER.SCP"), std::string::npos) << statusLine();
  }
  rewrite("SM5ABC\nOH2BH\nLA1A\n");
  lookAt({now, now + kLook});
  EXPECT_EQ(logger.superCheckPartial.size(), 3u);
}

TEST_F(SuperCheckFileTest, AFileGoneOrUnreadableLeavesTheListInUse) {
  ASSERT_EQ(::unlink("MASTER.SCP"), 0);
  lookAt({now, now + kLook});
  EXPECT_EQ(logger.superCheckPartial.size(), 2u);
  rewrite("SM5ABC\nOH2BH\nLA1A\n");
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod("MASTER.SCP", 0), 0);
    lookAt({now + 2 * kLook, now + 3 * kLook});
    EXPECT_EQ(logger.superCheckPartial.size(), 2u);
    EXPECT_NE(statusLine().find("CANNOT BE READ - THE OLD LIST KEPT"), std::string::npos)
        << statusLine();
    ASSERT_EQ(::chmod("MASTER.SCP", 0644), 0);
    rewrite("SM5ABC\nOH2BH\nLA1A\n");
  }
  lookAt({now + 4 * kLook, now + 5 * kLook});
  EXPECT_EQ(logger.superCheckPartial.size(), 3u);
}

// The key wait sleeps until something is to be done: each look asks for the
// next one at its time.
TEST_F(SuperCheckFileTest, EachLookAsksTheKeyWaitForTheNext) {
  using Seconds = std::chrono::seconds;
  for (int64_t t : {now, now + 1, now + kLook, now + kLook + 3}) {
    fake.keyboard.wokenBy = std::chrono::steady_clock::time_point::max();
    lookAt({t});
    const int64_t next = t < now + kLook ? now + kLook : now + 2 * kLook;
    EXPECT_EQ(fake.keyboard.wokenBy, std::chrono::steady_clock::time_point(Seconds(next)))
        << t - now;
  }
}

TEST_F(SuperCheckFileTest, WithoutAFileNothingIsLookedAt) {
  logger.superCheckPartialFile = {};
  logger.superCheckPartialSetting = "none";
  EXPECT_EQ(loadSuperCheckPartial(logger), "");
  rewrite("LA1A\n");
  lookAt({now, now + kLook});
  EXPECT_EQ(logger.superCheckPartial.size(), 2u);
}

}  // namespace
}  // namespace kalmo
