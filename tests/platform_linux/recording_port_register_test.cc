/*
 * Opens recording ports through SystemPortDevices with "record:" bindings and reads back the file
 * they write. Each line holds a time in seconds and the register's value; opening a port writes a
 * first line with 00, and after that only a changed value adds one. The file is read while the
 * port is still open, so lines must not wait in a buffer.
 */
#include "platform/linux/recording_port_register.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/linux/system_port_devices.h"
#include "support/fake_platform.h"

namespace platform {
namespace {

using testing_support::TempDir;

struct RecordedLine {
  double seconds;
  std::string value;
};

// Reading ends at the first line that does not parse, so a damaged record shows up as a wrong
// count.
std::vector<RecordedLine> recordedLines(const std::string& text) {
  std::vector<RecordedLine> lines;
  std::istringstream in(text);
  RecordedLine line;
  while (in >> line.seconds >> line.value) lines.push_back(line);
  return lines;
}

TEST(RecordingPortRegister, ABindingRecordsEveryChangeAsItHappens) {
  TempDir dir;
  SystemPortDevices devices;
  std::string error;
  std::unique_ptr<PortRegister> reg =
      devices.open("record:" + dir.path() + "/COM1.REC", PortKind::kSerial, error);
  ASSERT_NE(reg, nullptr) << error;
  EXPECT_EQ(reg->read(), 0);
  reg->write(0x02);
  reg->write(0x03);
  reg->write(0x03);  // unchanged: no line
  EXPECT_EQ(reg->read(), 0x03);
  // On the disk before the port is given up.
  std::vector<RecordedLine> lines = recordedLines(dir.read("COM1.REC"));
  ASSERT_EQ(lines.size(), 3u) << dir.read("COM1.REC");
  EXPECT_EQ(lines[0].value, "00");
  EXPECT_EQ(lines[1].value, "02");
  EXPECT_EQ(lines[2].value, "03");
  // Equal times are allowed, as two writes can fall within one step of the printed clock.
  EXPECT_LE(lines[0].seconds, lines[1].seconds);
  EXPECT_LE(lines[1].seconds, lines[2].seconds);
  reg->write(0x00);
  reg.reset();

  // A second run appends to the record.
  reg = devices.open("record:COM1.REC", PortKind::kParallel, error);
  ASSERT_NE(reg, nullptr) << error;
  reg->write(0x08);
  lines = recordedLines(dir.read("COM1.REC"));
  // Three lines from before, the 00 written last by the first run, then the second run's opening
  // 00 and its 08.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3].value, "00");
  EXPECT_EQ(lines[4].value, "00");
  EXPECT_EQ(lines[5].value, "08");
}

TEST(RecordingPortRegister, AFileThatCannotBeOpenedGivesTheReason) {
  TempDir dir;
  SystemPortDevices devices;
  std::string error;
  EXPECT_EQ(devices.open("record:" + dir.path() + "/missing/COM1.REC", PortKind::kSerial, error),
            nullptr);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(devices.open("record:", PortKind::kSerial, error), nullptr);
  EXPECT_EQ(error, "no file to record to");
}

}  // namespace
}  // namespace platform
