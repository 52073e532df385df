// Building blocks of the logger's output files: the text is put together in
// memory, line by line with CR LF endings, and written in one go.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class Files;
}

namespace kalmo {

// The program's version as it appears in titles and output files: "4.02"
// followed by the code page 437 beta (E1h).
inline constexpr std::string_view kVersionText = "4.02\xE1";
// The same version in plain ASCII, for the files whose readers take ASCII
// only (the Cabrillo 3.0 and ADIF headers): the beta spelled as "b".
inline constexpr std::string_view kAsciiVersionText = "4.02b";

// A text file under construction; every line ends with CR LF.
class OutputText {
 public:
  void line(std::string_view text = {});
  // A page break: the form-feed byte just before a line end.
  void formFeed() { line("\f"); }
  void emptyLines(int count);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The four-digit year of a QSO's stored DDMMYY date, in storedCentury.
std::string storedDateYear(std::string_view ddmmyy);

// A QSO's date and time as the outputs write them: the year in four digits,
// month, day and HHMM. A QSO stored at hour 24 (the DOS clock's count runs
// past midnight until the date turns) is 00 of the next day, the hour other
// programs accept; the stored record keeps its bytes.
struct OutputStamp {
  std::string year, month, day, time;
};
OutputStamp outputStamp(std::string_view ddmmyy, std::string_view hhmm);

// The contest's file with the given extension (".CBR"), written whole and
// atomically; a failure throws the run-time error report.
void writeContestFile(platform::Files& files, std::string_view contestName,
                      std::string_view extension, std::string_view bytes);

}  // namespace kalmo
