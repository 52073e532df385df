#include "outputs/res_file.h"

#include "outputs/contest_view.h"
#include "outputs/output_text.h"
#include "text/strings.h"

namespace kalmo {

std::string resText(const ContestView& contest) {
  OutputText out;
  // The log position (in its owner's log) stands where the QSO number
  // would, so a wiped QSO reads like any other line.
  for (const EntryQso& q : entryQsos(contest)) {
    const QsoRecord& r = *q.record;
    std::string date = r.qsoDate.str();
    out.line(text::copyChars(date, 3, 2) + "/" + text::copyChars(date, 1, 2) + "/" +
             text::copyChars(date, 5, 2) + " " + r.qsoTime.str() + " " +
             text::rightJustified(q.index, 4) + " " + r.band.str() + " " + r.mode.str() + "  " +
             text::paddedRight(r.call.str(), 14) + " " +
             // A station entry's position in a column of its own.
             (contest.station
                  ? text::paddedRight(r.rstReceived.str(), 3) + " " + std::string(q.position)
                  : r.rstReceived.str()));
  }
  return out.bytes();
}

void writeResFile(platform::Files& files, const ContestView& contest) {
  writeContestFile(files, contest.contestName, ".RES", resText(contest));
}

}  // namespace kalmo
