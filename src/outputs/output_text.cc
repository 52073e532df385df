/*
 * Assembles output files in memory and normalises the stored dates and times they show. Text
 * gathers in an OutputText, whose bytes then go to writeContestFile in a single replacement of the
 * file.
 */
#include "outputs/output_text.h"

#include <algorithm>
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
  // copyChars counts from 1, so the year is characters 5 and 6 of DDMMYY.
  std::string year = text::copyChars(ddmmyy, 5, 2);
  bool digits = year.size() == 2 && std::isdigit(static_cast<unsigned char>(year[0])) &&
                std::isdigit(static_cast<unsigned char>(year[1]));
  // A year that is not two digits never reaches std::stoi, which could throw; it is put behind
  // "20" as it stands.
  const int century = digits ? storedCentury(std::stoi(year)) : 2000;
  return std::to_string(century / 100) + year;
}

namespace {

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// The month must be 1 to 12, as it indexes the table. 2000 is a leap year, 1900 is not.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string twoDigits(int n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

OutputStamp outputStamp(std::string_view ddmmyy, std::string_view hhmm) {
  OutputStamp stamp{storedDateYear(ddmmyy), text::copyChars(ddmmyy, 3, 2),
                    text::copyChars(ddmmyy, 1, 2), std::string(hhmm)};
  // Other hours and damaged fields leave here unchanged, so the std::stoi calls below see digits
  // only.
  if (hhmm.size() != 4 || !hhmm.starts_with("24") || !allDigits(hhmm) ||
      !allDigits(stamp.year + stamp.month + stamp.day) || stamp.year.size() != 4 ||
      stamp.day.size() != 2 || stamp.month.size() != 2)
    return stamp;
  int year = std::stoi(stamp.year), month = std::stoi(stamp.month), day = std::stoi(stamp.day);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return stamp;
  // 31 December 1999 at 2415 carries through day and month to 1 January 2000 at 0015.
  if (++day > daysInMonth(year, month)) {
    day = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return {std::to_string(year), twoDigits(month), twoDigits(day), "00" + stamp.time.substr(2)};
}

void writeContestFile(platform::Files& files, std::string_view contestName,
                      std::string_view extension, std::string_view bytes) {
  platform::files::replaceWhole(files, std::string(contestName) + std::string(extension), bytes);
}

}  // namespace kalmo
