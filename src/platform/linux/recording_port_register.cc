#include "platform/linux/recording_port_register.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/linux/crash_release.h"

namespace platform {

std::unique_ptr<RecordingPortRegister> RecordingPortRegister::open(const std::string& file,
                                                                   PortKind kind,
                                                                   std::string& error) {
  if (file.empty()) {
    error = "no file to record to";
    return nullptr;
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<RecordingPortRegister> reg(new RecordingPortRegister(fd));
  reg->record();
  crash_release::watch(fd, kind == PortKind::kSerial ? crash_release::PortKind::kRecordedSerial
                                                     : crash_release::PortKind::kRecordedParallel);
  return reg;
}

RecordingPortRegister::~RecordingPortRegister() {
  crash_release::forget(fd_);
  ::close(fd_);
}

// The keyer writes the register on every tick; only a change is a line.
void RecordingPortRegister::write(uint8_t value) {
  if (value == value_) return;
  value_ = value;
  record();
}

// One write(2) per line on an O_APPEND file: the line is in the file as soon
// as the call returns, whole, and the tick that writes never waits on a disk.
void RecordingPortRegister::record() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[48];
  const int n = std::snprintf(line, sizeof line, "%lld.%09ld %02X\n",
                              static_cast<long long>(now.tv_sec), now.tv_nsec, value_);
  ssize_t written;
  do {
    written = ::write(fd_, line, static_cast<size_t>(n));
  } while (written < 0 && errno == EINTR);
}

}  // namespace platform
