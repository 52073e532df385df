/*
 * Holds the other positions' QSOs in one list per position, indexed from 1 as in the owner's log,
 * and converts between those lists and file bytes. loadPosition fills a list from a file, take
 * updates it from the link by version, and positionBytes writes it out with every record at its
 * place. Both ways in pass through isSoundRecord. The name functions build the file names and
 * recover a position from one.
 */
#include "contest/station_union.h"

#include <algorithm>

#include "contest/frequency_file.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr std::string_view kPositionFileExtension = ".QSO";
constexpr std::string_view kPositionJournalExtension = ".QJN";
constexpr std::string_view kPositionFrequencyExtension = ".QFR";

template <size_t N>
bool fits(const ShortString<N>& s) {
  // The first byte is the text's length; above N it would reach past the field.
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
  // Static, so the returned view stays valid after the call.
  static const std::string bytes(QsoRecord::kSize, '\0');
  return bytes;
}

}  // namespace

// A zero record would pass the length and points checks, yet once written to the file it could not
// be told from a place not heard of, hence the separate test.
bool isSoundRecord(const QsoRecord& r) {
  return r.toBytes() != unheardRecord() && fits(r.qsoNumber) && fits(r.qsoDate) &&
         fits(r.qsoTime) && fits(r.band) && fits(r.call) && fits(r.rstSent) &&
         fits(r.rstReceived) && fits(r.numberReceived) && fits(r.mode) && fits(r.newMultiplier) &&
         r.points <= 3;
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
  // The size test comes first: it keeps the subscript and substr calls below in range and leaves
  // at least one character for the position.
  if (fileName.size() <= head + tail ||
      !equalIgnoringCase(fileName.substr(0, contestName.size()), contestName) ||
      fileName[contestName.size()] != '-' ||
      !equalIgnoringCase(fileName.substr(fileName.size() - tail), kPositionFileExtension))
    return std::nullopt;
  // For contest "SAC" and file "sac-run1.qso", head and tail are both 4 and the size is 12, which
  // leaves the 4 characters "run1".
  const std::string_view position = fileName.substr(head, fileName.size() - head - tail);
  if (!platform::isValidPositionName(position)) return std::nullopt;
  return text::upperCase(position);
}

void StationUnion::loadPosition(const std::string& position, std::string_view bytes,
                                std::string_view frequencyBytes) {
  PositionQsos& qsos = positions_[position];
  size_t count = bytes.size() / QsoRecord::kSize;
  for (size_t k = 1; k <= count && k <= platform::kMaxLinkIndex; ++k) {
    QsoRecord record =
        QsoRecord::fromBytes(bytes.substr((k - 1) * QsoRecord::kSize, QsoRecord::kSize));
    // The place is passed over, not closed up: later records keep their index, and this one stays
    // unknown if the list grows past it.
    if (!isSoundRecord(record)) continue;
    if (qsos.size() <= k) qsos.resize(k + 1);
    // Version 0 lets any higher version from the link replace what the file held.
    qsos[k] = {true, record, 0, frequencyOf(frequencyBytes, static_cast<int>(k), record)};
  }
}

StationUnion::Outcome StationUnion::take(const platform::QsoVersion& qso) {
  QsoRecord record = QsoRecord::fromBytes(
      std::string_view(reinterpret_cast<const char*>(qso.record.data()), qso.record.size()));
  if (!isSoundRecord(record)) return Outcome::kRefused;
  PositionQsos& qsos = positions_[qso.position];
  // Places skipped by the growth are filled with unknown entries. Resizing may move the elements,
  // so the reference is taken only afterwards.
  if (qsos.size() <= qso.index) qsos.resize(qso.index + 1);
  Qso& known = qsos[qso.index];
  // An equal version counts as old, so a message that arrives twice changes nothing.
  if (known.known && known.version >= qso.version) return Outcome::kUnchanged;
  // Compared before the entry is overwritten; the new version and frequency are stored even when
  // the bytes are the same.
  bool same = known.known && known.record.toBytes() == record.toBytes();
  known = {true, record, qso.version, qso.frequencyHz};
  return same ? Outcome::kUnchanged : Outcome::kChanged;
}

int StationUnion::knownCount() const {
  int n = 0;
  for (const auto& [position, qsos] : positions_)
    n += static_cast<int>(
        std::count_if(qsos.begin(), qsos.end(), [](const Qso& q) { return q.known; }));
  return n;
}

std::string StationUnion::positionBytes(std::string_view position) const {
  auto it = positions_.find(position);
  if (it == positions_.end()) return {};
  std::string bytes;
  // Unknown places must be written too, or later records would shift. With QSOs 1 and 3 known the
  // result is 174 bytes, the middle 58 of them zero.
  for (size_t k = 1; k < it->second.size(); ++k) {
    const Qso& q = it->second[k];
    if (q.known)
      bytes += q.record.toBytes();
    else
      bytes += unheardRecord();
  }
  return bytes;
}

}  // namespace kalmo
