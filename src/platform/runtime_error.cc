/*
 * Carries a failure from an errno value to the text shown: errorCodeFromErrno picks the code,
 * RuntimeError keeps it with place, reason and errno, and report() or failureWords() words it.
 */
#include "platform/runtime_error.h"

#include <cctype>
#include <cerrno>

namespace platform {

// The base text is built before place is moved from; what() has code and place, and only report()
// adds the reason.
RuntimeError::RuntimeError(int code, std::string place, std::string reason, int systemError)
    : std::runtime_error("Runtime error " + std::to_string(code) + " at " + place),
      code_(code),
      place_(std::move(place)),
      reason_(std::move(reason)),
      systemError_(systemError) {}

std::string RuntimeError::report() const {
  std::string s = "Runtime error " + std::to_string(code_) + " at " + place_;
  if (!reason_.empty()) s += ": " + reason_;
  return s;
}

std::string failureWords(const RuntimeError& error) {
  // The errno outranks the reason; 0 or an unlisted value falls through to the reason, then to the
  // bare code.
  switch (error.systemError()) {
    case ENOSPC:
    case EDQUOT:
      return "DISK FULL";
    case EFBIG:
      return "SIZE LIMIT";
    case EACCES:
    case EPERM:
      return "ACCESS DENIED";
    case EROFS:
      return "READ-ONLY";
    default:
      break;
  }
  if (error.reason().empty()) return "RUNTIME ERROR " + std::to_string(error.code());
  std::string words = error.reason();
  for (char& c : words) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return words;
}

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
      // ENOSPC lands here: 101 when writing, 100 when reading.
      return writing ? error_code::kDiskWrite : error_code::kDiskRead;
  }
}

}  // namespace platform
