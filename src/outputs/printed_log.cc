/*
 * Builds the printed log as one text and writes it to the contest's .FIL file. The cover is page
 * 1, the multiplier check list and the summary share page 2, and the QSO lines start on page 3.
 * Each part appends to the same OutputText, so the order of the calls is the order on paper. The
 * check list and the QSO pages take their records from entryQsos, which lets a single log and a
 * station entry go through the same code.
 */
#include "outputs/printed_log.h"

#include <array>
#include <string_view>

#include "outputs/contest_view.h"
#include "outputs/output_text.h"
#include "record/band_mode.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr std::array<std::string_view, 10> kBanner{"     ####          ###          #####   ",  //
                                                   "   ###  ###      ### ###      ###   ### ",  //
                                                   "  ###    ###    ###   ###    ###     ###",  //
                                                   "  ###          ###     ###   ###        ",  //
                                                   "    ###        ###     ###   ###        ",  //
                                                   "       ###     ### ### ###   ###        ",  //
                                                   "         ###   ###     ###   ###        ",  //
                                                   "  ###    ###   ###     ###   ###     ###",  //
                                                   "   ###  ###    ###     ###    ###   ### ",  //
                                                   "     ####      ###     ###      #####"};

constexpr int kMultsPerLine = 14;
constexpr int kRuleWidth = 69;

// Page 1 has no form feed and no page number, since it starts at the top of the file. It is 51
// lines long whatever linesPerPage says, so a line added here makes the printed page longer. The
// year and the date come from today, which the caller hands in.
void writeCoverPage(OutputText& out, const ContestParameters& p, const LogPrintDetails& details,
                    const platform::DateTime& today) {
  out.emptyLines(6);
  for (std::string_view line : kBanner) out.line(std::string(14, ' ') + std::string(line));
  out.emptyLines(5);
  out.line("           ***** SCANDINAVIAN ACTIVITY CONTEST " + std::to_string(today.year) +
           " *****");
  out.emptyLines(3);
  out.line("               C  A  L  L       :  " + p.stationCall);
  out.line("               M O D E          :  " + p.modeText);
  out.line("               OPERATOR         :  " + p.operatorName);
  out.line("               HOME ADRESS      :  " + p.homeAddress);
  out.line("               PORTABLE ADRESS  :  " + p.portableAddress);
  out.line("               C L A S S        :  " + p.category);
  out.line();
  out.line("               RIG DESCRIPTION");
  out.line("               ================");
  out.line("               TX/RX    : " + details.rigDescription);
  out.line("               A N T    : " + details.antennaDescription);
  out.line("               SOFTWARE : KALMO ver " + std::string(kVersionText) + " by ZEBRO");
  out.emptyLines(2);
  out.line("         This is to certify that in the contest I have operated");
  out.line("         my station in accordance to the license resolution, contest");
  out.line("         rules and ham-spirit principle`s.");
  out.emptyLines(8);
  out.line("       DATE  " + std::to_string(today.day) + "-" + std::to_string(today.month) + "-" +
           std::to_string(today.year) + "                       SIGNATURE................");
}

// One section of the check list: the band's worked multipliers, fourteen to
// a line, with its rule and total.
void writeBandSection(OutputText& out, const ScoringState& scoring, Band band) {
  // The band text is stored with blanks to fill its width; they would show in the heading and in
  // the total.
  std::string name = text::withoutBlanks(bandText(band));
  out.line(std::string(kRuleWidth, band == Band::k160 ? '=' : '-'));
  out.line(" PASMO " + name + " m :");
  // The filled slots run from 0 to count - 1, while the row of workedMults is chosen by the band's
  // number, which starts at 1.
  int count = scoring.filledMultSlots(band);
  std::string text;
  for (int slot = 0; slot < count; ++slot) {
    text += " " + scoring.workedMults[bandNumber(band)][slot] + " ";
    // With 16 multipliers, slots 0 to 13 fill a line here and the last two are left for the line
    // after the loop. With none, or exactly 14, that last line is empty.
    if ((slot + 1) % kMultsPerLine == 0) {
      out.line(text);
      text.clear();
    }
  }
  out.line(text);
  out.line(" TOTAL(" + name + " m):  " + std::to_string(count));
}

// Opens page 2, which writeSummary then continues without a form feed of its own.
void writeCheckList(OutputText& out, const ContestView& contest) {
  out.formFeed();
  out.line("                           PAGE : 2");
  out.line();
  out.line("                  *****  MULTIPLIER CHECK LIST *****");
  out.emptyLines(2);
  // One element more than there are bands, because band numbers start at 1 and element 0 stays
  // unused.
  std::array<bool, kAllBands.size() + 1> used{};  // by bandNumber
  // A band counts as used even if its only QSO is wiped. A record whose band text cannot be read
  // is passed over, so it never becomes an index.
  for (const EntryQso& q : entryQsos(contest))
    if (const auto band = bandFromText(q.record->band.str())) used[bandNumber(*band)] = true;
  // The sections follow the order of kAllBands, not the order in which the bands were worked.
  for (Band band : kAllBands)
    if (used[bandNumber(band)]) writeBandSection(out, contest.scoring, band);
  out.line(std::string(kRuleWidth, '='));
  out.emptyLines(2);
}

// A station entry's summary: each position's QSOs, the points they earned
// and the multipliers first worked on them, counted as the station counts.
void writePositionTotals(OutputText& out, const StationEntry& station) {
  for (size_t transmitter = 0; transmitter < station.positions.size(); ++transmitter) {
    const std::string_view position = station.positions[transmitter];
    int qsos = 0, points = 0, mults = 0;
    for (const EntryQso& q : station.qsos) {
      if (q.position != position) continue;
      ++qsos;  // as the log counts them, wiped ones included
      // A wiped QSO adds to the count but not to points or multipliers: three QSOs of 2 points
      // with one wiped give 3 QSOs and 4 points.
      if (q.record->isWiped()) continue;
      points += q.record->points;
      // A blank field means that the QSO brought no new multiplier.
      if (!text::withoutBlanks(q.record->newMultiplier.str()).empty()) ++mults;
    }
    out.line("       POSITION " + std::string(position) + " (TRANSMITTER " +
             std::to_string(transmitter) + ")");
    out.line("       NR OF QSO        :  " + std::to_string(qsos));
    out.line("       POINTS           :  " + std::to_string(points));
    out.line("       NEW MULTIPIERS   :  " + std::to_string(mults));
    out.line();
  }
  // Heads the totals that writeSummary puts out next.
  out.line("       STATION TOGETHER");
}

// For a station entry the totals in the view are already the whole station's, so the lines below
// serve both cases and only the QSO count needs a choice.
void writeSummary(OutputText& out, const ContestView& contest) {
  if (contest.station) writePositionTotals(out, *contest.station);
  out.line("       NR OF QSO        :  " + std::to_string(contest.station
                                                              ? contest.station->qsos.size()
                                                              : contest.log.loggedCount()));
  out.line("       TOTAL POINTS     :  " + std::to_string(contest.totals.totalPoints));
  out.line("       TOTAL MULTIPIERS :  " + std::to_string(contest.totals.totalMults));
  out.line("       CLAIMED SCORE    :  " + std::to_string(contest.totals.claimedScore()));
}

// Takes five lines, the form feed's own included. linesPerPage counts QSO lines only, so a setting
// of 50 makes a page of 55 lines.
void writePageHeader(OutputText& out, int page) {
  out.formFeed();
  out.line();
  out.line("                           PAGE : " + std::to_string(page));
  out.emptyLines(2);
}

// The stored date is DDMMYY and copyChars counts from 1, so "210924" is printed as 21-09-24. The
// call is padded to 14 columns to keep the fields after it in line.
std::string qsoLine(const QsoRecord& r) {
  std::string date = r.qsoDate.str();
  return " " + r.qsoNumber.str() + "  " + text::copyChars(date, 1, 2) + "-" +
         text::copyChars(date, 3, 2) + "-" + text::copyChars(date, 5, 2) + "  " + r.qsoTime.str() +
         "  " + r.mode.str() + "  " + text::paddedRight(r.call.str(), 14) + " " + r.band.str() +
         " " + r.rstSent.str() + " " + r.rstReceived.str() + " " + r.numberReceived.str() + " " +
         std::to_string(r.points) + " " + r.newMultiplier.str();
}

// Page 3 on: every QSO, wiped ones included, linesPerPage to a page; a
// station entry's with the position at the end of the line.
void writeQsoPages(OutputText& out, const ContestView& contest, int linesPerPage) {
  // Pages 1 and 2 are the cover and the check list, so the numbering here is fixed by the order in
  // printedLogText.
  int page = 3, lines = 0;
  writePageHeader(out, page);
  for (const EntryQso& q : entryQsos(contest)) {
    out.line(qsoLine(*q.record) + (contest.station ? "  " + std::string(q.position) : ""));
    // The test for zero comes first, which prevents a division by zero and puts all QSOs on one
    // page. With 50 to a page, the header of page 4 follows the 50th QSO.
    if (linesPerPage > 0 && ++lines % linesPerPage == 0) writePageHeader(out, ++page);
  }
}

}  // namespace

// The parts must stay in this order: the check list prints a fixed page number 2, and the QSO
// pages count on from 3.
std::string printedLogText(const ContestView& contest, const LogPrintDetails& details,
                           const platform::DateTime& today) {
  OutputText out;
  writeCoverPage(out, contest.params, details, today);
  writeCheckList(out, contest);
  writeSummary(out, contest);
  writeQsoPages(out, contest, details.linesPerPage);
  return out.bytes();
}

// The text is complete before writeContestFile is called, so an error while building it leaves an
// existing file as it was.
void writePrintedLog(platform::Files& files, const ContestView& contest,
                     const LogPrintDetails& details, const platform::DateTime& today) {
  writeContestFile(files, contest.contestName, ".FIL", printedLogText(contest, details, today));
}

}  // namespace kalmo
