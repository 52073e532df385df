// A message of the status line that says what holds now: it is written over
// the whole width of the line (no tail of a longer one stays beside it) and
// taken away once it no longer holds, unless something else has been
// written over it meanwhile.
#pragma once

#include <string>
#include <string_view>

namespace kalmo {

struct Logger;

class StatusNotice {
 public:
  // Shows text (upper-cased, cut to the line) in place of this notice's
  // last one.
  void show(Logger& logger, std::string_view text);
  // Brings the notice up to date while the line still shows it: text in
  // its place, or none when text is empty. One that something else was
  // written over is forgotten.
  void refresh(Logger& logger, std::string_view text);
  // Clears the line when it still shows this notice's text.
  void withdraw(Logger& logger);
  // Whether text is what this notice last showed (not withdrawn since).
  bool showed(std::string_view text) const;

 private:
  bool stillShown(const Logger& logger) const;

  std::string shown_;
};

}  // namespace kalmo
