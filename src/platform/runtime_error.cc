/*
 * Composes the text of a fatal error and maps errno values to the run-time library's codes.
 */
#include "platform/runtime_error.h"

#include <cerrno>

namespace platform {

// The base class is initialised first, so its message reads place before the move into place_ can
// empty it.
RuntimeError::RuntimeError(int code, std::string place, std::string reason)
    : std::runtime_error("Runtime error " + std::to_string(code) + " at " + place),
      code_(code),
      place_(std::move(place)),
      reason_(std::move(reason)) {}

std::string RuntimeError::report() const {
  std::string s = "Runtime error " + std::to_string(code_) + " at " + place_;
  if (!reason_.empty()) s += ": " + reason_;
  return s;
}

// An unlisted value such as ENOSPC depends on writing: 101 when it is true, 100 when it is false.
int errorCodeFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
      return error_code::kFileNotFound;
    case ENOTDIR:
      return error_code::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return error_code::kAccessDenied;
    default:
      return writing ? error_code::kDiskWrite : error_code::kDiskRead;
  }
}

}  // namespace platform
