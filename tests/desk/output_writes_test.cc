// The conversions typed into the CALL field (ADIF, RES) when their file
// cannot be written, and the QSOs of no band the exports leave out.
#include "desk/output_writes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/small_log_on_the_desk.h"
#include "support/file_size_limit.h"

namespace desk_test {
namespace {

struct ConversionCase {
  const char* command;
  const char* extension;
  const char* failure;
};

// A write cut short by the file-size limit (as by a full disk): the status
// line says so, the old file is left as it was with no temporary beside it,
// and the logger goes on.
TEST(Conversions, AFileThatCannotBeWrittenIsAStatusLine) {
  for (ConversionCase c : {ConversionCase{"ADIF", ".ADI", "ADIF NOT WRITTEN: SIZE LIMIT"},
                           ConversionCase{"LOG/RES", ".RES", "RES NOT WRITTEN: SIZE LIMIT"}}) {
    SCOPED_TRACE(c.command);
    SmallLogOnTheDesk f;
    const std::string name = "SAC05" + std::string(c.extension);
    f.dir.write(name, "old");
    {
      testing_support::FileSizeLimit limit(64);
      EXPECT_NO_THROW(kalmo::runCommand(f.logger, c.command));
    }
    EXPECT_NE(f.fake.screen.rowText(kalmo::kStatusRow).find(c.failure), std::string::npos)
        << f.fake.screen.rowText(kalmo::kStatusRow);
    EXPECT_EQ(f.dir.read(name), "old");
    for (const auto& entry : std::filesystem::directory_iterator("."))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
          << entry.path() << " left behind";
    // Written once the limit is gone.
    kalmo::runCommand(f.logger, c.command);
    EXPECT_NE(f.fake.screen.rowText(kalmo::kStatusRow).find("CONVERSION READY -> " + name),
              std::string::npos);
  }
}

TEST(Conversions, AdifSaysHowManyQsosOfNoBandItLeftOut) {
  struct Case {
    int damaged;
    std::string_view line;
  };
  for (Case c : {Case{0, ""}, Case{1, "ADIF: 1 QSO OF NO BAND LEFT OUT"},
                 Case{2, "ADIF: 2 QSOS OF NO BAND LEFT OUT"}}) {
    SmallLogOnTheDesk f;
    for (int i = 1; i <= c.damaged; ++i) f.logger.log[i].band = "2m ";
    kalmo::runCommand(f.logger, "ADIF");
    const std::string row = f.fake.screen.rowText(kalmo::kStatusRow + 1);
    if (c.line.empty()) {
      EXPECT_EQ(row.find("LEFT OUT"), std::string::npos) << row;
    } else {
      EXPECT_NE(row.find(c.line), std::string::npos) << row;
    }
  }
}

}  // namespace
}  // namespace desk_test
