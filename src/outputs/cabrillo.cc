#include "outputs/cabrillo.h"

#include <array>
#include <cstdint>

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

// The frequency column: the whole kHz the QSO was worked on where that is
// known (7012.3 kHz is 7012, the format's figure on the short-wave bands),
// else the edge of its band (exchangeQsos gives only QSOs of a band).
std::string frequencyField(std::string_view bandText, uint64_t frequencyHz) {
  if (frequencyHz != 0) return text::rightJustified(std::to_string(frequencyHz / 1000), 5);
  return std::string(kBandKhz[bandNumber(*bandFromText(bandText)) - 1]);
}

// YYYY-MM-DD, with the century the ADIF export gives it, so that a QSO of
// 1999 is not entered as one of 2099.
std::string cabrilloDate(const OutputStamp& stamp) {
  return stamp.year + "-" + stamp.month + "-" + stamp.day;
}

// A report in its three columns: a shorter one ("59" after a Backspace)
// would move every later field, and readers that go by column drop the line.
std::string reportField3(std::string_view report) {
  return text::paddedRight(report, 3);
}

// What the two versions lay out differently on a QSO line.
struct QsoLayout {
  bool workedFrequency;  // else every QSO at its band's edge
  bool transmitterColumn;
};

std::string qsoLine(const EntryQso& q, std::string_view stationCall, const QsoLayout& layout) {
  const QsoRecord& r = *q.record;
  const std::string mode = modeFromText(r.mode.str()) == Mode::kSsb ? "PH" : "CW";
  const OutputStamp stamp = outputStamp(r.qsoDate.str(), r.qsoTime.str());
  std::string line =
      "QSO: " + frequencyField(r.band.str(), layout.workedFrequency ? q.frequencyHz : 0) + " " +
      mode + " " + cabrilloDate(stamp) + " " + stamp.time + " " + callField13(stationCall) + " " +
      reportField3(r.rstSent.str()) + " " + numberField6(r.qsoNumber.str()) + " " +
      callField13(r.call.str()) + " " + reportField3(r.rstReceived.str()) + " " +
      numberField6(r.numberReceived.str());
  if (layout.transmitterColumn) line += " " + std::to_string(q.transmitter);
  return line;
}

std::string claimedScoreLine(const ContestView& contest) {
  return "CLAIMED-SCORE: " + std::to_string(contest.totals.claimedScore());
}

std::string softwareText(std::string_view version) {
  return "TARVOLOG by ZEBRO ver " + std::string(version);
}

void nameAndAddressLines(OutputText& out, const ContestParameters& p) {
  out.line("NAME: " + p.operatorName);
  out.line("ADDRESS: " + p.homeAddress);
  out.line("ADDRESS: ");
}

void equipmentLines(OutputText& out, const LogPrintDetails& details) {
  out.line("SOAPBOX: RIG:" + details.rigDescription);
  out.line("SOAPBOX: PWR:" + std::to_string(details.powerWatts));
  out.line("SOAPBOX: ANT:" + details.antennaDescription);
}

// The 3.0 header's operator and transmitter categories of the contest's
// category (the README has the table); a text it does not know is taken as
// SINGLE-SINGLE, the new-contest screen's first choice.
struct CabrilloCategories {
  std::string_view operatorCategory;
  std::string_view transmitterCategory;
  bool severalTransmitters = false;  // the QSO lines name their transmitter
};

CabrilloCategories cabrilloCategories(std::string_view category) {
  struct Entry {
    std::string_view category;
    CabrilloCategories categories;
  };
  static constexpr Entry kTable[] = {
      {"SINGLE-SINGLE", {"SINGLE-OP", "ONE"}},
      {"MULTI-SINGLE", {"MULTI-OP", "ONE"}},
      {"MULTI-ONE", {"MULTI-OP", "ONE"}},
      {"MULTI-TWO", {"MULTI-OP", "TWO", true}},
      {"MULTI-MULTI", {"MULTI-OP", "UNLIMITED", true}},
      {"SWL", {"SINGLE-OP", "SWL"}},
      {"CHECKLOG", {"CHECKLOG", "ONE"}},
  };
  for (const Entry& e : kTable)
    if (e.category == category) return e.categories;
  return kTable[0].categories;
}

void header2(OutputText& out, const ContestView& contest, const LogPrintDetails& details) {
  const ContestParameters& p = contest.params;
  out.line("START-OF-LOG: 2.0");
  out.line("CALLSIGN: " + p.stationCall);
  out.line("CATEGORY: " + p.category + " ALL " + std::string(powerClass(details.powerWatts)));
  out.line("CATEGORY-OVERLAY: " + details.categoryOverlay);
  out.line(claimedScoreLine(contest));
  out.line("CLUB: " + details.club);
  out.line("CONTEST: SAC-" + p.modeText);
  nameAndAddressLines(out, p);
  out.line("OPERATORS: " + details.operators);
  equipmentLines(out, details);
  out.line("SOAPBOX: SW:" + softwareText(kVersionText));
}

void header3(OutputText& out, const ContestView& contest, const LogPrintDetails& details) {
  const ContestParameters& p = contest.params;
  const std::string mode = p.mode() == Mode::kSsb ? "SSB" : "CW";
  const CabrilloCategories categories = cabrilloCategories(p.category);
  out.line("START-OF-LOG: 3.0");
  out.line("CONTEST: SAC-" + mode);
  out.line("CALLSIGN: " + p.stationCall);
  out.line("CATEGORY-OPERATOR: " + std::string(categories.operatorCategory));
  out.line("CATEGORY-BAND: ALL");
  out.line("CATEGORY-POWER: " + std::string(powerClass(details.powerWatts)));
  out.line("CATEGORY-MODE: " + mode);
  out.line("CATEGORY-TRANSMITTER: " + std::string(categories.transmitterCategory));
  out.line(claimedScoreLine(contest));
  out.line("CLUB: " + details.club);
  out.line("CREATED-BY: " + softwareText(kAsciiVersionText));
  nameAndAddressLines(out, p);
  out.line("OPERATORS: " + details.operators);
  equipmentLines(out, details);
}

}  // namespace

std::string_view powerClass(unsigned powerWatts) {
  if (powerWatts <= 5) return "QRP";
  if (powerWatts <= 100) return "LOW";
  return "HIGH";
}

std::string callField13(std::string_view call) {
  return text::paddedRight(text::withoutBlanks(call), 13);
}

std::string numberField6(std::string_view number) {
  return text::rightJustified(text::withoutBlanks(number.substr(0, 4)), 6);
}

std::string cabrilloText(const ContestView& contest, const LogPrintDetails& details,
                         CabrilloVersion version) {
  OutputText out;
  QsoLayout layout{false, true};
  if (version == CabrilloVersion::k3) {
    header3(out, contest, details);
    // A station of several positions tells them apart, as a category of
    // several transmitters does.
    layout = {true, contest.station.has_value() ||
                        cabrilloCategories(contest.params.category).severalTransmitters};
  } else {
    header2(out, contest, details);
  }
  for (const EntryQso& q : exchangeQsos(contest).qsos)
    out.line(qsoLine(q, contest.params.stationCall, layout));
  out.line("END-OF-LOG:");
  return out.bytes();
}

int writeCabrilloFile(platform::Files& files, const ContestView& contest,
                      const LogPrintDetails& details, CabrilloVersion version) {
  writeContestFile(files, contest.contestName, ".CBR", cabrilloText(contest, details, version));
  return exchangeQsos(contest).withoutBand;
}

}  // namespace kalmo
