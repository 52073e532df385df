#include "platform/linux/port_discovery.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace platform {

namespace {
namespace fs = std::filesystem;

// The number of a name such as ttyS12 after its prefix, or -1.
int numberAfter(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return -1;
  const std::string digits = name.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  return std::stoi(digits);
}

// The kernel's UART type of a ttyS port: from sysfs where it may be read,
// otherwise by asking the port (TIOCGSERIAL). 0 is "no UART here".
bool isRealUart(const DeviceTree& tree, const std::string& name) {
  std::ifstream typeFile(tree.sys + "/class/tty/" + name + "/type");
  int type = 0;
  if (typeFile >> type) return type != PORT_UNKNOWN;
  const std::string device = tree.dev + "/" + name;
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Opening raised DTR and RTS: drop them before anything else.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIC, &lines);
  serial_struct info{};
  const bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return real;
}

std::vector<std::string> sortedEntries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> serialDevices(const DeviceTree& tree) {
  std::vector<std::pair<int, std::string>> uarts;
  for (const std::string& name : sortedEntries(tree.dev)) {
    const int n = numberAfter(name, "ttyS");
    if (n >= 0 && isRealUart(tree, name)) uarts.emplace_back(n, tree.dev + "/" + name);
  }
  std::sort(uarts.begin(), uarts.end());
  std::vector<std::string> devices;
  for (const auto& [n, device] : uarts) devices.push_back(device);
  // USB adapters by their stable names, then any the names do not cover
  // (a system without udev has only ttyUSBn and ttyACMn).
  std::vector<std::string> adapters = sortedEntries(tree.dev + "/serial/by-id");
  std::sort(adapters.begin(), adapters.end());
  std::set<fs::path> covered;
  for (const std::string& name : adapters) {
    const std::string device = tree.dev + "/serial/by-id/" + name;
    std::error_code ec;
    covered.insert(fs::canonical(device, ec));
    devices.push_back(device);
  }
  std::vector<std::pair<std::string, int>> plain;
  for (const std::string& name : sortedEntries(tree.dev)) {
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
      const int n = numberAfter(name, prefix);
      std::error_code ec;
      if (n >= 0 && covered.count(fs::canonical(tree.dev + "/" + name, ec)) == 0) {
        plain.emplace_back(prefix, n);
      }
    }
  }
  std::sort(plain.begin(), plain.end());
  for (const auto& [prefix, n] : plain)
    devices.push_back(tree.dev + "/" + prefix + std::to_string(n));
  return devices;
}

std::vector<std::string> parallelDevices(const DeviceTree& tree, size_t count) {
  std::vector<std::string> devices;
  for (size_t n = 0; n < count; ++n) {
    const std::string device = tree.dev + "/parport" + std::to_string(n);
    std::error_code ec;
    devices.push_back(fs::exists(device, ec) ? device : std::string());
  }
  return devices;
}

// The overrides go first; the devices found fill the other ports in order.
template <size_t N>
void bind(std::array<PortBinding, N>& ports, const std::string& prefix,
          const std::vector<std::string>& found, bool packed,
          const std::map<std::string, std::string>& overrides) {
  std::set<std::string> taken;
  std::array<bool, N> fixed{};
  for (size_t i = 0; i < N; ++i) {
    auto it = overrides.find(prefix + std::to_string(i + 1));
    if (it == overrides.end()) continue;
    fixed[i] = true;
    ports[i].device = it->second == "none" ? std::string() : it->second;
    if (!ports[i].device.empty()) taken.insert(ports[i].device);
  }
  size_t next = 0;
  for (size_t i = 0; i < N; ++i) {
    if (fixed[i]) {
      if (!packed) ++next;
      continue;
    }
    while (packed && next < found.size() && taken.count(found[next]) != 0) ++next;
    ports[i].device = next < found.size() && taken.count(found[next]) == 0 ? found[next] : "";
    ++next;
  }
}
}  // namespace

void discoverPorts(PortTable& ports, const std::map<std::string, std::string>& overrides,
                   const DeviceTree& tree) {
  // Serial ports are packed into COM1.. in order; parport N is always LPT N+1.
  bind(ports.com, "com", serialDevices(tree), true, overrides);
  bind(ports.lpt, "lpt", parallelDevices(tree, ports.lpt.size()), false, overrides);
}

}  // namespace platform
