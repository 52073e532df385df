#include "outputs/cabrillo.h"

#include <array>

#include "outputs/contest_view.h"
#include "outputs/output_text.h"
#include "record/band_mode.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// The kHz figure of each band, five characters right-aligned, in the order
// of kAllBands. 160 m is given its lower band edge like the other bands.
constexpr std::array<std::string_view, kAllBands.size()> kBandKhz{" 1800", " 3500", " 7000",
                                                                  "14000", "21000", "28000"};

std::string frequencyField(std::string_view bandText) {
  const std::optional<Band> band = bandFromText(bandText);
  if (!band) return text::rightJustified(text::withoutBlanks(bandText), 5);  // a damaged record
  return std::string(kBandKhz[bandNumber(*band) - 1]);
}

// Stored DDMMYY as YYYY-MM-DD, with the century the ADIF export gives it, so
// that a QSO of 1999 is not entered as one of 2099.
std::string cabrilloDate(std::string_view ddmmyy) {
  return storedDateYear(ddmmyy) + "-" + text::copyChars(ddmmyy, 3, 2) + "-" +
         text::copyChars(ddmmyy, 1, 2);
}

// A report in its three columns: a shorter one ("59" after a Backspace)
// would move every later field, and readers that go by column drop the line.
std::string reportField3(std::string_view report) {
  return text::paddedRight(report, 3);
}

std::string qsoLine(const QsoRecord& r, std::string_view stationCall, int transmitter) {
  std::string mode = modeFromText(r.mode.str()) == Mode::kSsb ? "PH" : "CW";
  return "QSO: " + frequencyField(r.band.str()) + " " + mode + " " + cabrilloDate(r.qsoDate.str()) +
         " " + r.qsoTime.str() + " " + callField13(stationCall) + " " +
         reportField3(r.rstSent.str()) + " " + numberField6(r.qsoNumber.str()) + " " +
         callField13(r.call.str()) + " " + reportField3(r.rstReceived.str()) + " " +
         numberField6(r.numberReceived.str()) + " " + std::to_string(transmitter);
}

}  // namespace

std::string_view powerClass(unsigned powerWatts) {
  if (powerWatts <= 5) return "QRP";
  if (powerWatts <= 100) return "LOW";
  return "HIGH";
}

std::string callField13(std::string_view call) {
  return text::paddedRight(text::withoutBlanks(call.substr(0, 13)), 13);
}

std::string numberField6(std::string_view number) {
  return text::rightJustified(text::withoutBlanks(number.substr(0, 4)), 6);
}

std::string cabrilloText(const ContestView& contest, const LogPrintDetails& details) {
  const ContestParameters& p = contest.params;
  OutputText out;
  out.line("START-OF-LOG: 2.0");
  out.line("CALLSIGN: " + p.stationCall);
  out.line("CATEGORY: " + p.category + " ALL " + std::string(powerClass(details.powerWatts)));
  out.line("CATEGORY-OVERLAY: " + details.categoryOverlay);
  out.line("CLAIMED-SCORE: " + std::to_string(contest.totals.claimedScore()));
  out.line("CLUB: " + details.club);
  out.line("CONTEST: SAC-" + p.modeText);
  out.line("NAME: " + p.operatorName);
  out.line("ADDRESS: " + p.homeAddress);
  out.line("ADDRESS: ");
  out.line("OPERATORS: " + details.operators);
  out.line("SOAPBOX: RIG:" + details.rigDescription);
  out.line("SOAPBOX: PWR:" + std::to_string(details.powerWatts));
  out.line("SOAPBOX: ANT:" + details.antennaDescription);
  out.line("SOAPBOX: SW:TARVOLOG by ZEBRO ver " + std::string(kVersionText));
  // A wiped QSO was deleted by the operator: submitting it would claim a
  // contact with the wipe marker as its serial number.
  for (const EntryQso& q : entryQsos(contest))
    if (!q.record->isWiped()) out.line(qsoLine(*q.record, p.stationCall, q.transmitter));
  out.line("END-OF-LOG:");
  return out.bytes();
}

void writeCabrilloFile(platform::Files& files, const ContestView& contest,
                       const LogPrintDetails& details) {
  writeContestFile(files, contest.contestName, ".CBR", cabrilloText(contest, details));
}

}  // namespace kalmo
