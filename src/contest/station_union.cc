/*
 * Holds the QSOs of the other positions in one vector per position, indexed as in the owner's log.
 * They come in from a position's file through loadPosition or from the link through take, and both
 * let a record in only when isSoundRecord accepts it. loadPosition overwrites places without
 * comparing versions and gives them version 0, so it belongs before the first take for that
 * position. positionBytes writes the vector back with zero records in the gaps, which the next
 * load skips.
 */
#include "contest/station_union.h"

#include <algorithm>

#include "contest/frequency_file.h"
#include "contest/record_time.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr std::string_view kPositionFileExtension = ".QSO";
constexpr std::string_view kPositionJournalExtension = ".QJN";
constexpr std::string_view kPositionFrequencyExtension = ".QFR";

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

bool isCallCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || isDigit(c) || c == '/';
}

// Digits, of which a two-digit report is followed by a blank ("59 ").
bool isReport(std::string_view report) {
  // "599" has no blank and "59 " has one, so both pass; "5" with two blanks fails. For a report of
  // blanks alone npos + 1 wraps to 0, which leaves no digits and refuses it.
  const std::string_view digits = report.substr(0, report.find_last_not_of(' ') + 1);
  return !digits.empty() && report.size() - digits.size() <= 1 &&
         std::all_of(digits.begin(), digits.end(), isDigit);
}

template <size_t N>
bool fits(const ShortString<N>& s) {
  return s.bytes[0] <= N;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return text::upperCase(a) == text::upperCase(b);
}

// A file of the contest that belongs to a position.
std::string positionFile(std::string_view contestName, std::string_view position,
                         std::string_view extension) {
  return std::string(contestName) + "-" + std::string(position) + std::string(extension);
}

// What a position's file holds at a place not heard of yet.
std::string_view unheardRecord() {
  // Static because the returned view points into it and must stay valid after the call.
  static const std::string bytes(QsoRecord::kSize, '\0');
  return bytes;
}

// The highest index of a position's known QSOs; 0 for none.
size_t highestKnown(const StationUnion::PositionQsos& qsos) {
  // Runs from the last place down to 1; an empty vector ends the loop at once.
  for (size_t k = qsos.size(); k-- > 1;)
    if (qsos[k].known) return k;
  return 0;
}

}  // namespace

bool isSoundRecord(const QsoRecord& r, uint32_t index, const RecordCheck& check) {
  // The length bytes are checked before any text is read, as the checks below rely on them through
  // str() and length(). An all-zero record is refused because it would be taken for a gap in the
  // position's file.
  if (r.toBytes() == unheardRecord() || !fits(r.qsoNumber) || !fits(r.qsoDate) ||
      !fits(r.qsoTime) || !fits(r.band) || !fits(r.call) || !fits(r.rstSent) ||
      !fits(r.rstReceived) || !fits(r.numberReceived) || !fits(r.mode) || !fits(r.newMultiplier))
    return false;
  const std::optional<Band> band = bandFromText(r.band.str());
  if (!band || !modeFromText(r.mode.str())) return false;
  if (!r.isWiped() && r.qsoNumber.str() != text::rightJustified(static_cast<long>(index), 4))
    return false;
  if (recordMinutes(r.qsoDate.str(), r.qsoTime.str()) == std::nullopt) return false;
  const std::string call = r.call.str();
  if (call.empty() || !std::all_of(call.begin(), call.end(), isCallCharacter)) return false;
  // Byte 0 is the length, so the digits start one further on. An empty number received passes, an
  // empty report does not.
  if (!isReport(r.rstSent.str()) || !isReport(r.rstReceived.str()) ||
      !std::all_of(r.numberReceived.bytes.begin() + 1,
                   r.numberReceived.bytes.begin() + 1 + r.numberReceived.length(), isDigit))
    return false;
  const CallClass earned = classify(check.scoring, check.location, call, band);
  const std::string mark = r.newMultiplier.str();
  // Points of 0 are accepted beside the earned ones, as a dupe scores nothing: for a call worth 3,
  // 0 and 3 pass and 1 fails.
  return (r.points == 0 || r.points == earned.points) && (mark.empty() || mark == earned.mult);
}

std::string positionFileName(std::string_view contestName, std::string_view position) {
  return positionFile(contestName, position, kPositionFileExtension);
}

std::string positionJournalName(std::string_view contestName, std::string_view position) {
  return positionFile(contestName, position, kPositionJournalExtension);
}

std::string positionFrequencyName(std::string_view contestName, std::string_view position) {
  return positionFile(contestName, position, kPositionFrequencyExtension);
}

std::optional<std::string> positionOfFile(std::string_view contestName, std::string_view fileName) {
  size_t head = contestName.size() + 1, tail = kPositionFileExtension.size();
  // The position needs at least one character, and the length test keeps the index and the substr
  // calls below in range. For contest "SAC" and "SAC-A.QSO" head and tail are 4 each, which leaves
  // "A".
  if (fileName.size() <= head + tail ||
      !equalIgnoringCase(fileName.substr(0, contestName.size()), contestName) ||
      fileName[contestName.size()] != '-' ||
      !equalIgnoringCase(fileName.substr(fileName.size() - tail), kPositionFileExtension))
    return std::nullopt;
  const std::string_view position = fileName.substr(head, fileName.size() - head - tail);
  if (!platform::isValidPositionName(position)) return std::nullopt;
  // Upper case, so that file names differing only in case give the same position.
  return text::upperCase(position);
}

void StationUnion::loadPosition(const RecordCheck& check, const std::string& position,
                                std::string_view bytes, std::string_view frequencyBytes) {
  // Creates the position's entry even when no record of the file turns out sound.
  PositionQsos& qsos = positions_[position];
  size_t count = bytes.size() / QsoRecord::kSize;
  for (size_t k = 1; k <= count && k <= platform::kMaxLinkIndex; ++k) {
    QsoRecord record =
        QsoRecord::fromBytes(bytes.substr((k - 1) * QsoRecord::kSize, QsoRecord::kSize));
    // A record skipped here leaves its place unknown but does not shift the later ones.
    if (!isSoundRecord(record, static_cast<uint32_t>(k), check)) continue;
    if (qsos.size() <= k) qsos.resize(k + 1);
    qsos[k] = {true, record, 0, frequencyOf(frequencyBytes, static_cast<int>(k), record)};
  }
}

StationUnion::Outcome StationUnion::take(const RecordCheck& check,
                                         const platform::QsoVersion& qso) {
  QsoRecord record = QsoRecord::fromBytes(
      std::string_view(reinterpret_cast<const char*>(qso.record.data()), qso.record.size()));
  if (!isSoundRecord(record, qso.index, check)) return Outcome::kRefused;
  auto known = positions_.find(qso.position);
  // Looked up with find, so that a refused QSO does not create an entry for its position.
  const size_t highest = known == positions_.end() ? 0 : highestKnown(known->second);
  // With 40 as the highest known index, 72 is still taken and 73 refused; a new position starts
  // from 0. This also bounds how far the resize below can grow the vector.
  if (qso.index > highest + kMaxIndexAhead) return Outcome::kRefused;
  PositionQsos& qsos = positions_[qso.position];
  if (qsos.size() <= qso.index) qsos.resize(qso.index + 1);
  Qso& place = qsos[qso.index];
  if (place.known && place.version >= qso.version) return Outcome::kUnchanged;
  // Compared before the place is overwritten. The newer version and its frequency are stored even
  // when the record's bytes are the same.
  bool same = place.known && place.record.toBytes() == record.toBytes();
  place = {true, record, qso.version, qso.frequencyHz};
  return same ? Outcome::kUnchanged : Outcome::kChanged;
}

int StationUnion::knownCount() const {
  int n = 0;
  // Counts the known flags, not the vector sizes, since place 0 and the gaps are in the vectors
  // too.
  for (const auto& [position, qsos] : positions_)
    n += static_cast<int>(
        std::count_if(qsos.begin(), qsos.end(), [](const Qso& q) { return q.known; }));
  return n;
}

std::string StationUnion::positionBytes(std::string_view position) const {
  auto it = positions_.find(position);
  if (it == positions_.end()) return {};
  std::string bytes;
  for (size_t k = 1; k < it->second.size(); ++k) {
    const Qso& q = it->second[k];
    // A gap must be filled to keep record k at its offset: with QSOs 1 and 3 known the result is
    // 174 bytes, of which 58 to 115 are zero.
    if (q.known)
      bytes += q.record.toBytes();
    else
      bytes += unheardRecord();
  }
  return bytes;
}

}  // namespace kalmo
