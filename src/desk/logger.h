// The logger's whole state, owned by one object that the program's main
// builds and passes by reference. A test builds it on a fake platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contest/contest_parameters.h"
#include "contest/log_table.h"
#include "contest/notebook.h"
#include "contest/scoring.h"
#include "contest/super_check_partial.h"
#include "contest/totals.h"
#include "desk/band_map.h"
#include "desk/band_map_window.h"
#include "desk/clock.h"
#include "desk/desk_state.h"
#include "desk/keyer_inputs_adapter.h"
#include "desk/rig_follower.h"
#include "desk/setup_files.h"
#include "desk/station_entry.h"
#include "desk/station_sync.h"
#include "desk/super_check_file.h"
#include "desk/voice_keys.h"
#include "keyer/keyer.h"
#include "outputs/cabrillo.h"
#include "outputs/contest_view.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace kalmo {

struct Logger {
  explicit Logger(platform::Platform& p)
      : platform(p),
        ui(p.screen, p.keyboard, p.clock),
        keyerInputs(*this),
        keyer(p.speaker, p.capsLock, *p.ticks, keyerInputs) {}

  platform::Platform& platform;
  ui::Ui ui;

  std::string contestName;        // at most 8 characters
  std::string logFileName;        // contestName + ".LOG"
  std::string parameterFileName;  // contestName + ".PAR"
  // The parameters and the log are read: from here on a shutdown saves them.
  bool contestLoaded = false;
  // The lock on the log file, held for the run: a second kalmo on the same
  // contest would write its QSOs over this one's.
  std::unique_ptr<platform::FileLock> contestLock;

  LogTable log;
  // The log file's bytes as last written or read: in-place rewrites are
  // made from it.
  std::string storedLog;
  // Counts the changes of the station's QSOs (this position's stored, the
  // others' taken), so that what is drawn from them (the band map's
  // classes) is drawn again when it moves.
  uint64_t qsoChanges = 0;
  // The frequency each QSO was worked on, by its index (0: not known), and
  // the frequency file's bytes as last written or read.
  std::vector<uint64_t> frequencies;
  std::string storedFrequencies;
  // Likewise the receive frequency of each QSO worked split, and its file's.
  std::vector<uint64_t> receiveFrequencies;
  std::string storedReceiveFrequencies;
  ContestParameters params;
  DeskState desk;
  ScoringState scoring;
  StatisticsState stats;
  Notebook notebook;
  SetupState setup;
  ClockState clock;
  RigFollowState rigFollow;
  // scp.file of the configuration: the super check partial file to read,
  // "none" for none; empty: MASTER.SCP of the current directory, if there.
  std::string superCheckPartialSetting;
  // Its calls; empty without the file.
  SuperCheckPartial superCheckPartial;
  // The file they came from, looked at again while the run goes on.
  SuperCheckPartialFile superCheckPartialFile;
  // cabrillo.version of the configuration: the version PRINTLOG writes.
  CabrilloVersion cabrilloVersion = CabrilloVersion::k2;
  // The other positions of the station, when there is a link to them.
  StationState station;
  // The spots of the band map and their window.
  BandMap bandMap;
  BandMapScreen bandMapScreen;
  VoiceDeskState voice;
  // Last, so that the ticks stop before what they read goes.
  DeskKeyerInputs keyerInputs;
  Keyer keyer;
};

// The contest as the outputs read it: with a station link, the whole
// station's entry.
inline ContestView contestView(const Logger& logger) {
  return {logger.contestName, logger.log,           logger.params,      logger.scoring,
          logger.stats,       stationEntry(logger), logger.frequencies, logger.receiveFrequencies};
}

}  // namespace kalmo
