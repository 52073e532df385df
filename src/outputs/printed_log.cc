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
  std::string name = text::withoutBlanks(bandText(band));
  out.line(std::string(kRuleWidth, band == Band::k160 ? '=' : '-'));
  out.line(" PASMO " + name + " m :");
  int count = scoring.filledMultSlots(static_cast<Band>(band));
  std::string text;
  for (int slot = 0; slot < count; ++slot) {
    text += " " + scoring.workedMults[bandNumber(band)][slot] + " ";
    if ((slot + 1) % kMultsPerLine == 0) {
      out.line(text);
      text.clear();
    }
  }
  out.line(text);
  out.line(" TOTAL(" + name + " m):  " + std::to_string(count));
}

void writeCheckList(OutputText& out, const ContestView& contest) {
  out.formFeed();
  out.line("                           PAGE : 2");
  out.line();
  out.line("                  *****  MULTIPLIER CHECK LIST *****");
  out.emptyLines(2);
  std::array<bool, kAllBands.size() + 1> used{};  // by bandNumber
  for (int i = 1; i < contest.log.nextFreeIndex; ++i)
    if (const auto band = bandFromText(contest.log[i].band.str())) used[bandNumber(*band)] = true;
  for (Band band : kAllBands)
    if (used[bandNumber(band)]) writeBandSection(out, contest.scoring, band);
  out.line(std::string(kRuleWidth, '='));
  out.emptyLines(2);
}

void writeSummary(OutputText& out, const ContestView& contest) {
  out.line("       NR OF QSO        :  " + std::to_string(contest.log.loggedCount()));
  out.line("       TOTAL POINTS     :  " + std::to_string(contest.totals.totalPoints));
  out.line("       TOTAL MULTIPIERS :  " + std::to_string(contest.totals.totalMults));
  out.line("       CLAIMED SCORE    :  " + std::to_string(contest.totals.claimedScore()));
}

void writePageHeader(OutputText& out, int page) {
  out.formFeed();
  out.line();
  out.line("                           PAGE : " + std::to_string(page));
  out.emptyLines(2);
}

std::string qsoLine(const QsoRecord& r) {
  std::string date = r.qsoDate.str();
  return " " + r.qsoNumber.str() + "  " + text::copyChars(date, 1, 2) + "-" +
         text::copyChars(date, 3, 2) + "-" + text::copyChars(date, 5, 2) + "  " + r.qsoTime.str() +
         "  " + r.mode.str() + "  " + text::paddedRight(r.call.str(), 14) + " " + r.band.str() +
         " " + r.rstSent.str() + " " + r.rstReceived.str() + " " + r.numberReceived.str() + " " +
         std::to_string(r.points) + " " + r.newMultiplier.str();
}

// Page 3 on: every QSO, wiped ones included, linesPerPage to a page.
void writeQsoPages(OutputText& out, const LogTable& log, int linesPerPage) {
  int page = 3;
  writePageHeader(out, page);
  for (int i = 1; i < log.nextFreeIndex; ++i) {
    out.line(qsoLine(log[i]));
    if (linesPerPage > 0 && i % linesPerPage == 0) writePageHeader(out, ++page);
  }
}

}  // namespace

std::string printedLogText(const ContestView& contest, const LogPrintDetails& details,
                           const platform::DateTime& today) {
  OutputText out;
  writeCoverPage(out, contest.params, details, today);
  writeCheckList(out, contest);
  writeSummary(out, contest);
  writeQsoPages(out, contest.log, details.linesPerPage);
  return out.bytes();
}

void writePrintedLog(platform::Files& files, const ContestView& contest,
                     const LogPrintDetails& details, const platform::DateTime& today) {
  writeContestFile(files, contest.contestName, ".FIL", printedLogText(contest, details, today));
}

}  // namespace kalmo
