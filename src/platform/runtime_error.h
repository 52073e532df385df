// The run-time error report: every failed file operation (and the few other
// fatal conditions) ends the program with "Runtime error CODE at PLACE".
// The failing code throws RuntimeError; the program's main catches it, gives
// the machine back (port lines, ticks, sound, terminal) and reports it.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Error codes of the run-time library, as the report shows them.
namespace error_code {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kDiskRead = 100;
constexpr int kDiskWrite = 101;
constexpr int kInvalidNumber = 106;
constexpr int kHeapOverflow = 203;
constexpr int kSignal = 255;  // the program was stopped by a signal
}  // namespace error_code

class RuntimeError : public std::runtime_error {
 public:
  // place: what was being done (usually the file name); reason: the system's
  // own words (strerror) or empty; systemError: the errno behind it, 0 when
  // none.
  RuntimeError(int code, std::string place, std::string reason = {}, int systemError = 0);
  int code() const { return code_; }
  const std::string& place() const { return place_; }
  const std::string& reason() const { return reason_; }
  int systemError() const { return systemError_; }
  // "Runtime error CODE at PLACE" followed by ": reason" when there is one.
  std::string report() const;

 private:
  int code_;
  std::string place_;
  std::string reason_;
  int systemError_;
};

// Why a file could not be written, in the few words of a status line: "DISK
// FULL" (no space, or the quota), "SIZE LIMIT" (the file-size limit),
// "ACCESS DENIED", "READ-ONLY", else the system's reason in upper case.
std::string failureWords(const RuntimeError& error);

// Maps an errno value to the run-time library code (ENOSPC to 101 and so on).
int errorCodeFromErrno(int err, bool writing);

}  // namespace platform
