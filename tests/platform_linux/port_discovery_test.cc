// Binding COM1..COM4 and LPT1..LPT2 to the devices of a tree made for the
// test, with the configuration's overrides.

#include "platform/linux/port_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/fake_platform.h"

namespace {

namespace fs = std::filesystem;

// The constructor lays out a private device tree, and the tests bind ports from it through com(),
// so no real device of the machine is touched.
class PortDiscoveryTest : public ::testing::Test {
 protected:
  PortDiscoveryTest() {
    tree.dev = dir.path() + "/dev";
    tree.sys = dir.path() + "/sys";
    fs::create_directories(tree.dev + "/serial/by-id");
    for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB0", "ttyACM0", "parport0",
                             "tty1", "ttyUSBx"}) {
      // The temporary stream closes at once and leaves an empty regular file, so a port here can
      // only be told by its name and its type file.
      std::ofstream(tree.dev + "/" + name);
    }
    uartType("ttyS0", 4);
    uartType("ttyS1", 0);  // a port the kernel lists but that has no UART
    uartType("ttyS10", 4);
    // ttyS2 has no type to read and does not answer TIOCGSERIAL.
    fs::create_symlink("../../ttyUSB0", tree.dev + "/serial/by-id/usb-FTDI_A1-if00-port0");
  }
  void uartType(const std::string& name, int type) {
    fs::create_directories(tree.sys + "/class/tty/" + name);
    std::ofstream(tree.sys + "/class/tty/" + name + "/type") << type << "\n";
  }
  // Returns the COM devices in port order and, as a side effect, refreshes lpt, so a test must
  // call this before it looks at lpt.
  std::vector<std::string> com(const std::map<std::string, std::string>& overrides = {}) {
    platform::PortTable ports;
    platform::discoverPorts(ports, overrides, tree);
    lpt = {ports.lpt[0].device, ports.lpt[1].device};
    std::vector<std::string> devices;
    for (const auto& p : ports.com) {
      // Only the last path component is compared, which hides the temporary directory but shows
      // whether a by-id link or the plain ttyUSB0 was bound.
      devices.push_back(p.device.empty() ? "" : fs::path(p.device).filename().string());
    }
    return devices;
  }

  testing_support::TempDir dir;
  platform::DeviceTree tree;
  std::vector<std::string> lpt;
};

TEST_F(PortDiscoveryTest, UartsFirstThenUsbAdaptersAndParallelPortsByNumber) {
  EXPECT_EQ(com(),
            (std::vector<std::string>{"ttyS0", "ttyS10", "usb-FTDI_A1-if00-port0", "ttyACM0"}));
  EXPECT_EQ(lpt, (std::vector<std::string>{tree.dev + "/parport0", ""}));
}

// An override takes its slot and the found devices close up around it. With com1 set, ttyS0 moves
// to COM2 and ttyACM0 no longer fits; "none" holds COM2 empty instead of passing it to the next
// device.
TEST_F(PortDiscoveryTest, OverridesReplaceAndUnbind) {
  EXPECT_EQ(com({{"com1", "/dev/ttyUSB9"}}),
            (std::vector<std::string>{"ttyUSB9", "ttyS0", "ttyS10", "usb-FTDI_A1-if00-port0"}));
  EXPECT_EQ(com({{"com2", "none"}}),
            (std::vector<std::string>{"ttyS0", "", "ttyS10", "usb-FTDI_A1-if00-port0"}));
  com({{"lpt1", "none"}, {"lpt2", "/dev/parport7"}});
  EXPECT_EQ(lpt, (std::vector<std::string>{"", "/dev/parport7"}));
}

TEST_F(PortDiscoveryTest, ADeviceNamedByAnOverrideIsNotBoundTwice) {
  EXPECT_EQ(com({{"com3", tree.dev + "/ttyS0"}}),
            (std::vector<std::string>{"ttyS10", "usb-FTDI_A1-if00-port0", "ttyS0", "ttyACM0"}));
}

TEST(PortDiscovery, AnEmptyMachineHasNoPorts) {
  testing_support::TempDir dir;
  platform::PortTable ports;
  // Neither directory is created here, so discovery has to treat missing ones as empty.
  platform::discoverPorts(ports, {}, {dir.path() + "/dev", dir.path() + "/sys"});
  EXPECT_EQ(ports.comCount(), 0);
  EXPECT_EQ(ports.lptCount(), 0);
}

}  // namespace
