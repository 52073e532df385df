// The serial and parallel registers on a double of the ioctl layer: which
// calls reach the device, with which bits.

#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/linux/parallel_port_register.h"
#include "platform/linux/serial_port_register.h"

namespace {

struct Call {
  unsigned long request;
  int value;
  bool operator==(const Call&) const = default;
};

// The device as the kernel keeps it, and every call made on it.
struct DeviceState {
  int modemBits = 0;
  unsigned char control = 0;
  bool failing = false;        // every call fails
  unsigned long failOnly = 0;  // this request fails
  std::vector<Call> calls;
};

class FakeDeviceIo : public platform::DeviceIo {
 public:
  explicit FakeDeviceIo(DeviceState& state) : state_(state) {}
  int control(unsigned long request, void* arg) override {
    int value = 0;
    if (request == TIOCMSET) value = *static_cast<int*>(arg);
    if (request == PPWCONTROL) value = *static_cast<unsigned char*>(arg);
    state_.calls.push_back({request, value});
    if (state_.failing || request == state_.failOnly) {
      errno = EIO;
      return -1;
    }
    switch (request) {
      case TIOCMGET:
        *static_cast<int*>(arg) = state_.modemBits;
        break;
      case TIOCMSET:
        state_.modemBits = value;
        break;
      case PPRCONTROL:
        *static_cast<unsigned char*>(arg) = state_.control;
        break;
      case PPWCONTROL:
        state_.control = static_cast<unsigned char>(value);
        break;
      default:
        break;
    }
    return 0;
  }

 private:
  DeviceState& state_;
};

// TIOCM_OUT2 of the kernel (glibc does not name it): a bit the kernel keeps.
constexpr int kDtr = TIOCM_DTR, kRts = TIOCM_RTS, kOut2 = 0x4000, kCts = TIOCM_CTS;

class SerialRegisterTest : public ::testing::Test {
 protected:
  SerialRegisterTest() {
    // As the kernel leaves a tty it has just opened: DTR and RTS raised.
    device.modemBits = kDtr | kRts | kOut2 | kCts;
    reg = std::make_unique<platform::SerialPortRegister>(std::make_unique<FakeDeviceIo>(device));
  }
  DeviceState device;
  std::unique_ptr<platform::SerialPortRegister> reg;
};

TEST_F(SerialRegisterTest, OpeningDropsBothLinesInOneCall) {
  EXPECT_EQ(device.calls, (std::vector<Call>{{TIOCMGET, 0}, {TIOCMSET, kOut2 | kCts}}));
  EXPECT_EQ(device.modemBits & (kDtr | kRts), 0);
  EXPECT_EQ(reg->read(), 0);
  EXPECT_TRUE(reg->ok());
}

TEST_F(SerialRegisterTest, Bit0IsDtrAndBit1IsRts) {
  struct Case {
    uint8_t value;
    int lines;
  };
  for (const Case& c : {Case{0x01, kDtr}, Case{0x03, kDtr | kRts}, Case{0x02, kRts}, Case{0, 0}}) {
    reg->write(c.value);
    EXPECT_EQ(device.modemBits & (kDtr | kRts), c.lines) << int(c.value);
    EXPECT_EQ(device.modemBits & kOut2, kOut2) << "the kernel's other bits stay";
    EXPECT_EQ(reg->read(), c.value);
  }
}

TEST_F(SerialRegisterTest, OnlyAChangeOfTheLinesReachesTheDevice) {
  reg->write(0x01);
  const size_t calls = device.calls.size();
  reg->write(0x01);
  reg->write(0x09);  // bit 3 (OUT2 on the PC) is kept in the register only
  EXPECT_EQ(device.calls.size(), calls);
  EXPECT_EQ(reg->read(), 0x09);
  reg->write(0x00);
  EXPECT_EQ(device.calls.back(), (Call{TIOCMSET, kOut2 | kCts}));
}

TEST_F(SerialRegisterTest, AFailedCallIsTriedAgainOnTheNextWrite) {
  device.failing = true;
  reg->write(0x01);
  EXPECT_EQ(reg->read(), 0x00);
  EXPECT_FALSE(reg->ok());
  device.failing = false;
  reg->write(0x01);
  EXPECT_EQ(device.modemBits & kDtr, kDtr);
  EXPECT_EQ(reg->read(), 0x01);
}

TEST(SerialRegister, LinesThatCannotBeDroppedAreKnownToBeUp) {
  DeviceState device;
  device.modemBits = kDtr | kRts;
  device.failOnly = TIOCMSET;
  platform::SerialPortRegister reg(std::make_unique<FakeDeviceIo>(device));
  EXPECT_FALSE(reg.ok());
  EXPECT_EQ(reg.read(), 0x03);
  device.failOnly = 0;
  reg.write(0x00);  // the keyer's release drops them as soon as the device lets it
  EXPECT_EQ(device.modemBits, 0);
}

class ParallelRegisterTest : public ::testing::Test {
 protected:
  ParallelRegisterTest() {
    device.control = 0x04;  // INIT high, as a port at rest
    reg = std::make_unique<platform::ParallelPortRegister>(std::make_unique<FakeDeviceIo>(device));
  }
  DeviceState device;
  std::unique_ptr<platform::ParallelPortRegister> reg;
};

TEST_F(ParallelRegisterTest, TheControlRegisterBitForBit) {
  EXPECT_EQ(reg->read(), 0x04);
  for (uint8_t value : {0x0D, 0x05, 0x0F, 0x0E}) {
    reg->write(value);
    EXPECT_EQ(device.control, value);
    EXPECT_EQ(device.calls.back(), (Call{PPWCONTROL, value}));
    EXPECT_EQ(reg->read(), value);
  }
}

TEST_F(ParallelRegisterTest, AnUnchangedValueIsNotWrittenAndClosingReleasesThePort) {
  reg->write(0x0D);
  const size_t calls = device.calls.size();
  reg->write(0x0D);
  EXPECT_EQ(device.calls.size(), calls);
  reg.reset();
  EXPECT_EQ(device.calls.back().request, static_cast<unsigned long>(PPRELEASE));
  EXPECT_EQ(device.control, 0x0D);  // the lines stay as they were left
}

}  // namespace
