// The position's side of a station of several positions: its QSOs go out on
// the station link as they are committed, edited and wiped; the other
// positions' QSOs come in while the desk waits for a key (the link wakes the
// wait as they arrive), are kept in their files beside the log and count for
// the dupes, the worked-before panel, the partial-call lists, the multipliers
// and the statistics. The log window and its numbering stay the position's
// own. Without a link nothing of this runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "contest/station_union.h"
#include "desk/multi_one.h"
#include "desk/status_notice.h"
#include "platform/station_link.h"

namespace kalmo {

struct Logger;

struct StationState {
  using LinkOpener = std::function<std::unique_ptr<platform::StationLink>(
      std::string_view stationCall, std::string_view contestName)>;
  // Opens the link once the contest is known; empty: a single station.
  LinkOpener openLink;
  // The position's part under the MULTI-ONE rule (net.role).
  StationRole role = StationRole::kNone;
  std::unique_ptr<platform::StationLink> link;
  StationUnion others;
  // What each position's files hold: the size of its QSO file (a record
  // inside is rewritten through the journal, one beyond is appended) and
  // the bytes of its frequency file.
  struct StoredPosition {
    uint64_t size = 0;
    std::string frequencies;
  };
  std::map<std::string, StoredPosition, std::less<>> stored;
  // The link as it was last asked: the header panel and the status line
  // show it, the entry numbers its positions.
  platform::StationLinkStatus status;
  // The part each other position described itself with, kept for the
  // numbering of the entry also when the link is down.
  std::map<std::string, StationRole, std::less<>> roles;
  // What the header panel and the status line show now.
  std::string shownHeader;
  size_t shownDropped = 0;
  size_t shownForeign = 0;
  std::string shownCondition;  // what is wrong with the link and the station, or empty
  StatusNotice notice;
  // The MULTI-ONE warning of the running position's latest band change:
  // the band left and the minute its ten minutes there are over.
  StatusNotice bandChangeNotice;
  std::string bandChangeBand;
  long bandChangeUntil = 0;
  // The MULTI-ONE warning of a call that is no new multiplier.
  StatusNotice multiplierNotice;
  // Records the union refused: counted with the messages the link dropped.
  size_t refused = 0;
  // This position's QSOs when the station was last counted.
  int countedOwn = 0;
  // The statistics and the log window show the station's score as counted.
  bool scoreShown = true;

  bool active() const { return link != nullptr; }
};

// After the log is read: opens the link (whose arrivals wake the key wait),
// reads the other positions' files and their frequencies (each made whole
// first, as the log and its frequency file are after a power cut), sends
// every QSO of this position's log, and counts the whole station.
void startStation(Logger& logger);

// Sends the current version of record index (after its commit or wipe).
void publishQso(Logger& logger, int index);

// Takes what the link brought: each newer QSO into its position's file and
// the score; redraws the statistics, the log window's marks and the link
// state when they changed, and says on the status line what is wrong with
// the link or the station while it is (a twin of this position, the
// broker away, a position gone, a position's clock off ours, two
// positions in one part) and the count
// of dropped and foreign messages when it grows.
void pollStation(Logger& logger);

// Counts the whole station afresh (after a rescoring of this log); sends
// this position's QSOs whose points or marks changed by it.
void recountStation(Logger& logger);

// The QSOs the statistics count as #QSO: this position's and the others'.
int stationQsoCount(const Logger& logger, int ownCount);

// The minutes from the station's first QSO to its last, by their stamps,
// wiped ones left out; 0 without a link.
long stationMinutes(const Logger& logger);

// The link's line of the header panel: the position, "NET OK" with the
// positions on the air of those known, "NET DOWN", or "NET OFF" for a
// twin, and the QSOs waiting to be sent.
std::string linkStateText(const Logger& logger);

}  // namespace kalmo
