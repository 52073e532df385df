#include "outputs/res_file.h"

#include "outputs/contest_view.h"
#include "outputs/output_text.h"
#include "text/strings.h"

namespace kalmo {

std::string resText(const LogTable& log) {
  OutputText out;
  // The log position stands where the QSO number would, so a wiped QSO
  // reads like any other line.
  for (int i = 1; i < log.nextFreeIndex; ++i) {
    const QsoRecord& r = log[i];
    std::string date = r.qsoDate.str();
    out.line(text::copyChars(date, 3, 2) + "/" + text::copyChars(date, 1, 2) + "/" +
             text::copyChars(date, 5, 2) + " " + r.qsoTime.str() + " " +
             text::rightJustified(i, 4) + " " + r.band.str() + " " + r.mode.str() + "  " +
             text::paddedRight(r.call.str(), 14) + " " + r.rstReceived.str());
  }
  return out.bytes();
}

void writeResFile(platform::Files& files, const ContestView& contest) {
  writeContestFile(files, contest.contestName, ".RES", resText(contest.log));
}

}  // namespace kalmo
