/*
 * Collects an output file's text in memory, and passes the finished bytes on to replace the
 * contest's file.
 */
#include "outputs/output_text.h"

#include <cctype>

#include "platform/files.h"
#include "record/qso_record.h"
#include "text/strings.h"

namespace kalmo {

void OutputText::line(std::string_view text) {
  bytes_.append(text);
  bytes_.append("\r\n");
}

void OutputText::emptyLines(int count) {
  for (int i = 0; i < count; ++i) line();
}

std::string storedDateYear(std::string_view ddmmyy) {
  std::string year = text::copyChars(ddmmyy, 5, 2);
  // isdigit is undefined for negative values, hence the casts for bytes above 7Fh.
  bool digits = year.size() == 2 && std::isdigit(static_cast<unsigned char>(year[0])) &&
                std::isdigit(static_cast<unsigned char>(year[1]));
  const int century = digits ? storedCentury(std::stoi(year)) : 2000;
  // For "99" the century 1900 gives "19" and so "1999"; a year without two digits gets "20" before
  // it.
  return std::to_string(century / 100) + year;
}

void writeContestFile(platform::Files& files, std::string_view contestName,
                      std::string_view extension, std::string_view bytes) {
  platform::files::replaceWhole(files, std::string(contestName) + std::string(extension), bytes);
}

}  // namespace kalmo
