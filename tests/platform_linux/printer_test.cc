// The printers: bindings, the status byte from a device's driver or a CUPS
// queue's state, and the bytes a device printer writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/linux/cups_printer.h"
#include "platform/linux/device_printer.h"
#include "platform/linux/printer_binding.h"
#include "platform/runtime_error.h"
#include "support/fake_platform.h"

namespace {

using namespace platform;

// An empty binding and a bad one both give null; only the error text tells them apart, staying
// empty for the former.
TEST(MakePrinterTest, BindingsNameTheKindOfPrinter) {
  std::string error;
  EXPECT_EQ(makePrinter("", error), nullptr);
  EXPECT_TRUE(error.empty());
  std::unique_ptr<Printer> cups = makePrinter("cups:Labels", error);
  // ASSERT stops the test here, since the next line dereferences the pointer. A null result fails
  // as well, because dynamic_cast of null is null.
  ASSERT_NE(dynamic_cast<CupsPrinter*>(cups.get()), nullptr);
  EXPECT_EQ(cups->name(), "cups:Labels");
  std::unique_ptr<Printer> device = makePrinter("/dev/usb/lp0", error);
  ASSERT_NE(dynamic_cast<DevicePrinter*>(device.get()), nullptr);
  EXPECT_EQ(device->name(), "/dev/usb/lp0");
  for (std::string_view bad : {"cups:", "lp0", "ipp://host/printers/x"}) {
    // Cleared on each turn, so that a message left by the previous binding cannot satisfy the
    // check below.
    error.clear();
    EXPECT_EQ(makePrinter(bad, error), nullptr) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

struct StatusCase {
  uint8_t driver;
  uint8_t expected;
};

class ParallelStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ParallelStatusTest, PortLinesBecomeTheStatusByte) {
  EXPECT_EQ(statusFromParallelPort(GetParam().driver), GetParam().expected);
}

// The expected bytes equal the port's with the low three bits cleared and bits 6 and 3 inverted:
// 0xDF & 0xF8 = 0xD8, and 0xD8 ^ 0x48 = 0x90.
INSTANTIATE_TEST_SUITE_P(Lines, ParallelStatusTest,
                         ::testing::Values(StatusCase{0xD8, 0x90},    // idle, selected, no error
                                           StatusCase{0x58, 0x10},    // busy
                                           StatusCase{0xD0, 0x98},    // error line low
                                           StatusCase{0xF8, 0xB0},    // paper out
                                           StatusCase{0x98, 0xD0},    // acknowledge
                                           StatusCase{0xDF, 0x90}));  // reserved bits ignored

class UsbStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(UsbStatusTest, PrinterClassStatusBecomesTheStatusByte) {
  EXPECT_EQ(statusFromUsbPrinter(GetParam().driver), GetParam().expected);
}

// Bits 5 and 4 carry over, bit 3 is inverted and 0x80 is set in each row: 0x10 gives 0x80 | 0x10 |
// 0x08 = 0x98, while 0x38 gives 0xB0 because its bit 3 is set.
INSTANTIATE_TEST_SUITE_P(Bits, UsbStatusTest,
                         ::testing::Values(StatusCase{0x18, 0x90}, StatusCase{0x08, 0x80},
                                           StatusCase{0x10, 0x98}, StatusCase{0x38, 0xB0}));

// The name becomes the suffix of the test's name, so it must be unique and hold only letters and
// digits.
struct QueueCase {
  const char* name;
  QueueState queue;
  uint8_t expected;
  std::string_view problem;  // as the error box says it, for the queue Labels
};

class QueueStatusTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueStatusTest, ReadyOnlyWhenIdleOrProcessingWithoutAStop) {
  EXPECT_EQ(statusFromQueueState(GetParam().queue), GetParam().expected);
  EXPECT_EQ(queueProblem("Labels", GetParam().queue), GetParam().problem);
}

// A reason can outweigh the state: "paused" makes even an idle queue (3) not ready, while
// "toner-low-warning" leaves a processing one (4) at 0x90. Running out of paper adds 0x20 to the
// 0x98 of the other stops. The last two rows share the status 0x09; the final true in NoQueue is
// what selects its different message.
INSTANTIATE_TEST_SUITE_P(
    States, QueueStatusTest,
    ::testing::Values(
        QueueCase{"Idle", {true, 3, true, {}}, 0x90, ""},
        QueueCase{"Processing", {true, 4, true, {"connecting-to-device"}}, 0x90, ""},
        QueueCase{"Warning", {true, 4, true, {"toner-low-warning"}}, 0x90, ""},
        QueueCase{"Stopped", {true, 5, true, {"paused"}}, 0x98, "QUEUE Labels IS DISABLED"},
        QueueCase{"Paused", {true, 3, true, {"paused"}}, 0x98, "QUEUE Labels IS DISABLED"},
        QueueCase{"Error", {true, 4, true, {"other-error"}}, 0x98, "QUEUE Labels: OTHER ERROR"},
        QueueCase{"NoPaper",
                  {true, 4, true, {"media-empty-error"}},
                  0xB8,
                  "QUEUE Labels IS OUT OF PAPER"},
        QueueCase{"Rejecting", {true, 3, false, {}}, 0x98, "QUEUE Labels REJECTS JOBS"},
        QueueCase{"NoQueue", {false, 0, false, {}, true}, 0x09, "NO QUEUE Labels"},
        QueueCase{"NoScheduler", {false, 0, false, {}}, 0x09, "CUPS NOT RUNNING"}),
    [](const auto& info) { return std::string(info.param.name); });

class DevicePrinterTest : public ::testing::Test {
 protected:
  // Must stay declared before path, whose initializer calls dir.path(); members are initialized in
  // order of declaration. Nothing exists at path until a test creates it.
  testing_support::TempDir dir;
  std::string path = dir.path() + "/printer";
};

TEST_F(DevicePrinterTest, APlainFileTakesTheBytesOfEveryJob) {
  // The file has to exist first; without it the printer would count as absent, as in the next
  // test.
  dir.write("printer", "");
  DevicePrinter p(path);
  EXPECT_EQ(p.status(), printer_status::kReady);
  EXPECT_NO_THROW(p.checkOpen());
  // Two jobs on one printer show that the second adds to the first instead of replacing it. The
  // escape \x12 ends at the "o"; a label starting with a hex digit would be read as part of it.
  for (std::string_view label :
       {std::string_view("\x1B@\x12one\r\n"), std::string_view("two\r\n")}) {
    std::unique_ptr<PrintJob> job = p.startJob("QSL");
    job->write(label);
    job->finish();
  }
  EXPECT_EQ(dir.read("printer"), "\x1B@\x12one\r\ntwo\r\n");
}

TEST_F(DevicePrinterTest, AMissingDeviceIsNotReadyButNoFatalError) {
  DevicePrinter p(path);
  EXPECT_EQ(p.status(), printer_status::kAbsent);
  EXPECT_EQ(p.problem(), "PRINTER " + path + " NOT CONNECTED");
  EXPECT_NO_THROW(p.checkOpen());
  // Absence is reported by status() and problem() and tolerated by checkOpen(); only starting a
  // job throws.
  EXPECT_THROW(p.startJob("QSL"), RuntimeError);
}

TEST_F(DevicePrinterTest, APathThatCannotBeWrittenIsAFatalError) {
  ::mkdir(path.c_str(), 0700);
  // A directory now stands at path. Linux refuses to open one for writing even for root, so the
  // test does not depend on the user running it.
  DevicePrinter p(path);
  try {
    p.checkOpen();
    // ADD_FAILURE records the failure without leaving the test, so the status check at the end
    // still runs.
    ADD_FAILURE() << "a directory opened as a printer";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), error_code::kAccessDenied);
    EXPECT_EQ(e.place(), path);
  }
  EXPECT_NE(p.status(), printer_status::kReady);
}

}  // namespace
