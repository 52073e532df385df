// The QSOs the other positions of the station logged, as this position knows
// them: each position's QSOs at their places in its owner's log, each with
// the version it came with. Every QSO has one owner, so there is nothing to
// merge: a newer version of a QSO replaces the older.
//
// Each position's QSOs are kept in a file of their own beside the log,
// contestName + "-" + position + ".QSO", in the log's format (record k at
// 58 x (k - 1)); a place not heard of yet holds 58 zero bytes. Its old
// records are rewritten in place through a journal of the log's format,
// contestName + "-" + position + ".QJN", and the frequencies the QSOs came
// with are kept beside it in the log's frequency file format,
// contestName + "-" + position + ".QFR". A version read from the files is
// older than any the link brings.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest/scoring.h"
#include "platform/station_link.h"
#include "platform/station_message.h"
#include "record/qso_record.h"

namespace kalmo {

// What the receiving position recomputes of another position's record: the
// prefix table and the station's location its points and multiplier mark
// come from.
struct RecordCheck {
  const ScoringState& scoring;
  Location location;
};

// Whether a record from another position may be taken as QSO index of its
// owner's log: only what this program's entry writes. Each text's length
// byte within its field; the number index right-justified, or the wipe
// marker; a date DDMMYY that is a day of the calendar and a time HHMM of
// the day; a band and a mode of the contest; a call of letters, digits and
// '/'; reports of digits (and the blank a two-digit report ends with), the
// number received of digits; the points 0 or what the call earns on the
// band, the multiplier mark empty or the call's multiplier. Never 58 zero
// bytes, which a position's file keeps for a place not heard of.
bool isSoundRecord(const QsoRecord& record, uint32_t index, const RecordCheck& check);

// How far past the highest QSO known of a position the link may bring one:
// an owner logs its QSOs in order, so a place further on is no QSO of its.
inline constexpr uint32_t kMaxIndexAhead = 32;

// The file of a position's QSOs, and the position of a file name when it is
// such a file of this contest.
std::string positionFileName(std::string_view contestName, std::string_view position);
std::string positionJournalName(std::string_view contestName, std::string_view position);
std::string positionFrequencyName(std::string_view contestName, std::string_view position);
std::optional<std::string> positionOfFile(std::string_view contestName, std::string_view fileName);

class StationUnion {
 public:
  struct Qso {
    bool known = false;  // heard of, from the link or the file
    QsoRecord record;
    uint64_t version = 0;
    uint64_t frequencyHz = 0;  // 0: not known
  };
  // QSO k of a position at [k]; [0] unused.
  using PositionQsos = std::vector<Qso>;

  // Takes a position's file as read: its whole sound records (all-zero ones
  // are not known), each with the frequency its entry in the frequency
  // file's bytes gives it. A partial record at the end is ignored.
  void loadPosition(const RecordCheck& check, const std::string& position, std::string_view bytes,
                    std::string_view frequencyBytes = {});

  enum class Outcome {
    kChanged,    // a newer version with other bytes: the file and the score must follow
    kUnchanged,  // an older version, or a newer one with the same bytes
    kRefused,    // a record that fails isSoundRecord, or a place far past the owner's QSOs
  };
  Outcome take(const RecordCheck& check, const platform::QsoVersion& qso);

  const std::map<std::string, PositionQsos, std::less<>>& positions() const { return positions_; }
  // The known QSOs of every position.
  int knownCount() const;

  // The bytes of a position's file; QSO index lies in it at recordOffset(index).
  std::string positionBytes(std::string_view position) const;

 private:
  std::map<std::string, PositionQsos, std::less<>> positions_;
};

}  // namespace kalmo
