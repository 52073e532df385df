#include "outputs/output_text.h"

#include <cctype>

#include "desk/logger.h"
#include "platform/files.h"
#include "ui/utility.h"

namespace kalmo {

void OutputText::line(std::string_view text) {
  bytes_.append(text);
  bytes_.append("\r\n");
}

void OutputText::emptyLines(int count) {
  for (int i = 0; i < count; ++i) line();
}

std::string copyChars(std::string_view s, size_t from, size_t count) {
  if (from < 1 || from > s.size()) return {};
  return std::string(s.substr(from - 1, count));
}

std::string withoutBlanks(std::string_view s) {
  return ui::removeChar(s, ' ');
}

std::string paddedRight(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string fullYear(std::string_view ddmmyy) {
  std::string year = copyChars(ddmmyy, 5, 2);
  bool digits = year.size() == 2 && std::isdigit(static_cast<unsigned char>(year[0])) &&
                std::isdigit(static_cast<unsigned char>(year[1]));
  return (digits && std::stoi(year) > 90 ? "19" : "20") + year;
}

void writeContestFile(const Logger& logger, std::string_view extension, std::string_view bytes) {
  platform::files::replaceWhole(logger.contestName + std::string(extension), bytes);
}

}  // namespace kalmo
