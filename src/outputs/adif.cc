#include "outputs/adif.h"

#include "outputs/contest_view.h"
#include "outputs/output_text.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// The band text without its blank, with "m": "160" is "160m", "80 " "80m".
std::string adifBand(std::string_view band) {
  return text::withoutBlanks(band) + "m";
}

}  // namespace

std::string adifFrequencyMhz(uint64_t frequencyHz) {
  std::string hz = std::to_string(frequencyHz % 1000000);
  return std::to_string(frequencyHz / 1000000) + "." + std::string(6 - hz.size(), '0') + hz;
}

std::string adifField(std::string_view name, std::string_view data, std::string_view type) {
  std::string field = "<" + std::string(name) + ":" + std::to_string(data.size());
  if (!type.empty()) field += ":" + std::string(type);
  return field + ">" + std::string(data) + " ";
}

std::string adifText(const ContestView& contest, std::string_view todayDdmmyy) {
  OutputText out;
  out.line("Export from RUNO ver " + std::string(kAsciiVersionText) + " *** " +
           contest.params.stationCall + " *** " + std::string(todayDdmmyy) + " <eoh>");
  for (const EntryQso& q : exchangeQsos(contest).qsos) {
    const QsoRecord& r = *q.record;
    // A station entry names the position of each QSO in a field of this
    // program's own.
    const std::string position =
        contest.station ? adifField("app_kalmo_position", q.position) : std::string();
    std::string frequency =
        q.frequencyHz != 0 ? adifField("freq", adifFrequencyMhz(q.frequencyHz)) : std::string();
    // Worked split: FREQ is what went out, FREQ_RX what was heard.
    if (q.frequencyHz != 0 && q.receiveHz != 0 && q.receiveHz != q.frequencyHz)
      frequency += adifField("freq_rx", adifFrequencyMhz(q.receiveHz));
    // The whole call: a logbook reading the file would take a cut one
    // (OH0/SM5ABCD/M) for another station.
    const OutputStamp stamp = outputStamp(r.qsoDate.str(), r.qsoTime.str());
    out.line(adifField("call", text::withoutBlanks(r.call.str())) +
             adifField("qso_date", stamp.year + stamp.month + stamp.day, "d") +
             adifField("time_on", stamp.time) + adifField("band", adifBand(r.band.str())) +
             frequency);
    out.line(adifField("mode", text::withoutBlanks(r.mode.str())) +
             adifField("rst_sent", text::withoutBlanks(r.rstSent.str())) +
             adifField("rst_rcvd", text::withoutBlanks(r.rstReceived.str())) + position + "<eor>");
  }
  return out.bytes();
}

int writeAdifFile(platform::Files& files, const ContestView& contest,
                  std::string_view todayDdmmyy) {
  writeContestFile(files, contest.contestName, ".ADI", adifText(contest, todayDdmmyy));
  return exchangeQsos(contest).withoutBand;
}

}  // namespace kalmo
