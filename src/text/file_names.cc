/*
 * Checks base file names and cuts off extensions; a contest name must pass the file name rule
 * besides its length limit.
 */
#include "text/file_names.h"

namespace text {

bool isValidFileName(std::string_view name) {
  constexpr std::string_view kForbidden = " ()*+,./:;<=>?[\\]";
  if (name.empty()) return false;
  return name.substr(0, 12).find_first_of(kForbidden) == std::string_view::npos;
}

bool isValidContestName(std::string_view name) {
  return name.size() <= kContestNameLength && isValidFileName(name);
}

std::string withoutExtension(std::string_view name) {
  // Without a dot rfind gives npos, and substr then keeps the whole name.
  return std::string(name.substr(0, name.rfind('.')));
}

}  // namespace text
