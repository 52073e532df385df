// kalmo, the contest logger: reads the command line and the configuration,
// takes the terminal and runs the logger. A fatal error or a signal gives
// the machine back (port lines released, ticks stopped, terminal restored)
// and ends with the run-time error report on stderr.
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "desk/logger.h"
#include "desk/session_windows.h"
#include "desk/voice_keys.h"
#include "lifecycle/startup.h"
#include "platform/config.h"
#include "platform/linux/guardian.h"
#include "platform/linux/password_file.h"
#include "platform/linux/program_report.h"
#include "platform/linux/real_platform.h"
#include "platform/linux/rig_plugin.h"
#include "platform/linux/signals.h"
#include "platform/linux/station_link_plugin.h"
#include "platform/linux/tcp_spot_source.h"
#include "platform/runtime_error.h"
#include "platform/spot_settings.h"
#include "platform/station_settings.h"
#include "platform/voice_settings.h"
#include "text/file_names.h"

namespace {

constexpr const char* kUsage =
    "Usage: kalmo [OPTIONS] [CONTEST]\n"
    "The contest logger for the Scandinavian Activity Contest.\n"
    "\n"
    "CONTEST is the contest's file name (at most 8 characters, no blank and none of\n"
    "( ) * + , . / : ; < = > ? [ \\ ]). Its files CONTEST.PAR, CONTEST.LOG and\n"
    "CONTEST.NOT are kept in the current directory. Without CONTEST, kalmo lists\n"
    "the contests it finds there and asks for the name.\n"
    "\n"
    "Options:\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "  --list-ports       the serial and parallel ports and their devices\n"
    "  --list-rigs        the radios hamlib knows: number (for rig.model), maker, model\n"
    "  --config FILE      read FILE instead of the default configuration file\n"
    "  --set KEY=VALUE    override one key of the configuration\n"
    "\n"
    "The terminal needs 80x25; a wider one shows the band map in a column to the\n"
    "right of the screen (Alt-G shows it as a window on any terminal).\n"
    "\n"
    "Keys that the desktop or terminal may keep for itself: F12 and then the key\n"
    "gives Alt-F1..F10 (F12 F1..F10), Ctrl-PgUp/PgDn, Ctrl-Left/Right, Ctrl-Home/End\n"
    "(F12 and the key), Alt-letters (F12 and the letter); F12 twice Ctrl-F1..F10,\n"
    "three times Shift-F1..F10, four times F1..F10, five times Alt-F1..F10, where\n"
    "from twice on a digit 1..9, 0 stands for F1..F10 (rxvt: Shift-F12 for F12).\n"
    "\n";

// Needs no RealPlatform: the table is local and filled by bindPorts, so the listing leaves the
// terminal alone. The arrays count from 0 and the names from 1, so ports.com[0] is shown as COM1.
void listPorts(const platform::Config& config) {
  platform::PortTable ports;
  platform::bindPorts(ports, config);
  printf("Configuration: %s\n", config.path().c_str());
  auto show = [](const char* kind, int n, const platform::PortBinding& p) {
    // The base is padded to three hexadecimal digits: 0x3F8 prints as 3F8h.
    printf("%s%d  %03Xh  %s\n", kind, n, p.base, p.present() ? p.device.c_str() : "not present");
  };
  for (size_t i = 0; i < ports.com.size(); ++i) show("COM", static_cast<int>(i + 1), ports.com[i]);
  for (size_t i = 0; i < ports.lpt.size(); ++i) show("LPT", static_cast<int>(i + 1), ports.lpt[i]);
}

// False, with the reason on stderr, when the radio's plugin cannot be loaded.
bool listRigs() {
  std::string problem;
  const platform::RigPlugin* plugin = platform::rigPlugin(&problem);
  if (plugin == nullptr) {
    platform::printReport("kalmo: " + problem);
    return false;
  }
  for (const platform::RigModel& m : plugin->models())
    printf("%6d  %-23s %s\n", m.number, m.maker.c_str(), m.model.c_str());
  return true;
}

// A configured radio's plugin is loaded at start and its model checked
// before the terminal is taken. Without the plugin kalmo runs on without the
// radio: why is said here, before the screen, and in short on it.
void checkRig(const platform::Config& config) {
  const std::optional<platform::RigSettings> rig = platform::rigSettings(config);
  if (!rig) return;
  std::string problem;
  const platform::RigPlugin* plugin = platform::rigPlugin(&problem);
  if (plugin == nullptr) {
    platform::printReport("kalmo: " + problem);
    return;
  }
  problem = plugin->checkModel(*rig);
  if (!problem.empty()) throw platform::ConfigError(problem);
}

// An empty report means there is nothing to print. The exit code is the logger's own after a
// normal end, 1 after an error and 128 plus the signal number after a signal.
struct Outcome {
  int exitCode = 0;
  std::string report;  // printed once the terminal is back
};

// Gives the machine back after a failure; a second failure on the way
// changes nothing of the first report.
void releaseAfterFailure(kalmo::Logger* logger) {
  // The logger is still null when the platform, the rig connection or the logger's own constructor
  // failed.
  if (logger == nullptr) return;
  // The callers are catch handlers, and their sibling handlers would not catch what is thrown
  // here: it would leave runOnTerminal and the first report would be lost.
  try {
    kalmo::emergencyRelease(*logger);
  } catch (...) {
  }
}

// The station link of net.*, opened once the contest is known; the password
// file was read and checked, and the link's plugin loaded, before the
// terminal was taken. Without the plugin the link is one that never
// connects, and says why.
kalmo::StationState::LinkOpener stationLinkOpener(
    const std::optional<platform::StationLinkSettings>& settings, const std::string& password) {
  if (!settings) return {};
  std::string problem;
  const platform::StationLinkPlugin* plugin = platform::stationLinkPlugin(&problem);
  if (plugin == nullptr) platform::printReport("kalmo: NET: " + problem);
  return [settings = *settings, password, plugin](
             std::string_view call,
             std::string_view contest) -> std::unique_ptr<platform::StationLink> {
    if (plugin == nullptr)
      return std::make_unique<platform::UnloadedStationLink>(
          settings.station, std::string("CANNOT LOAD ") + platform::kStationLinkPluginFile);
    std::string failure;
    std::unique_ptr<platform::StationLink> link =
        plugin->open(settings, password,
                     platform::StationLinkPlace{std::string(call), std::string(contest),
                                                std::string("kalmo ") + KALMO_VERSION,
                                                std::string(contest) + ".NET"},
                     &failure);
    if (!link) throw platform::ConfigError(failure);
    return link;
  };
}

// The spot sources of spots.*, opened once the contest's call is known (the
// login when spots.login is not set); the password file was read and checked
// before the terminal was taken.
kalmo::BandMap::SourceOpener spotSourceOpener(const std::optional<platform::SpotSettings>& settings,
                                              const std::string& password) {
  if (!settings) return {};
  return [settings = *settings, password](std::string_view contestCall) {
    const std::string login = settings.login.empty() ? std::string(contestCall) : settings.login;
    return std::make_unique<platform::TcpSpotSource>(settings, login, password);
  };
}

kalmo::StationRole stationRole(const std::optional<platform::StationLinkSettings>& settings) {
  return settings ? platform::positionRole(settings->role) : kalmo::StationRole::kNone;
}

Outcome runOnTerminal(const platform::Config& config, const std::optional<std::string>& contest,
                      const kalmo::StationState::LinkOpener& openStationLink,
                      kalmo::StationRole role, const std::optional<platform::SpotSettings>& spots,
                      const std::string& spotPassword) {
  Outcome outcome;
  std::unique_ptr<kalmo::Logger> logger;
  std::optional<platform::RealPlatform> real;
  try {
    real.emplace(config, [&logger] {
      if (logger) kalmo::onIdle(*logger);
    });
    real->connectRig(config);
    logger = std::make_unique<kalmo::Logger>(real->platform());
    logger->superCheckPartialSetting = config.get("scp.file").value_or("");
    if (config.get("cabrillo.version") == "3") logger->cabrilloVersion = kalmo::CabrilloVersion::k3;
    kalmo::connectVoice(*logger, platform::voiceSettings(config));
    logger->station.openLink = openStationLink;
    logger->station.role = role;
    if (spots) logger->bandMap = kalmo::BandMap(spots->maxAgeMinutes);
    logger->bandMap.openSource = spotSourceOpener(spots, spotPassword);
    outcome.exitCode = kalmo::runLogger(*logger, contest);
  } catch (const platform::RuntimeError& e) {
    releaseAfterFailure(logger.get());
    outcome = {1, e.report()};
  } catch (const platform::Interrupted& e) {
    std::string report = platform::signalReport(e.signo);
    if (logger && (e.signo == SIGHUP || e.signo == SIGTERM)) {
      // The line is gone, or the machine shuts down: save as the confirmed
      // quit would.
      try {
        kalmo::shutdown(*logger);
      } catch (const platform::RuntimeError& saveError) {
        report += "\n" + saveError.report();
      } catch (const platform::Interrupted&) {
      }
    }
    releaseAfterFailure(logger.get());
    outcome = {128 + e.signo, report};
  } catch (const std::bad_alloc&) {
    releaseAfterFailure(logger.get());
    outcome = {1, platform::RuntimeError(platform::error_code::kHeapOverflow, "heap").report()};
  } catch (const std::exception& e) {
    releaseAfterFailure(logger.get());
    outcome = {1, std::string("kalmo: ") + e.what()};
  }
  logger.reset();
  real.reset();  // the terminal and stderr are back from here
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  platform::chooseUtf8Locale();
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::Config config;
  bool help = false, version = false, ports = false, rigs = false;
  std::optional<std::string> contest;
  std::optional<platform::StationLinkSettings> station;
  std::string brokerPassword;
  std::optional<platform::SpotSettings> spots;
  std::string spotPassword;
  try {
    platform::ConfigArguments configArguments = platform::takeConfigArguments(args);
    for (const std::string& a : args) {
      if (a == "--help" || a == "-h") {
        help = true;
      } else if (a == "--version") {
        version = true;
      } else if (a == "--list-ports") {
        ports = true;
      } else if (a == "--list-rigs") {
        rigs = true;
      } else if (a.size() > 1 && a[0] == '-') {
        throw platform::ConfigError("unknown option " + a + " (see kalmo --help)");
      } else if (contest) {
        throw platform::ConfigError("only one contest name, please (see kalmo --help)");
      } else {
        contest = a;
      }
    }
    config = platform::loadConfig(configArguments);
    checkRig(config);
    station = platform::stationLinkSettings(config);
    if (station) brokerPassword = platform::readBrokerPassword(*station);
    spots = platform::spotSettings(config);
    if (spots && !spots->passwordFile.empty())
      spotPassword = platform::readPasswordFile("spots.password-file", spots->passwordFile);
  } catch (const platform::ConfigError& e) {
    platform::printReport(std::string("kalmo: ") + e.what());
    return 2;
  }
  if (help) {
    fputs(kUsage, stdout);
    fputs(platform::configHelp(config).c_str(), stdout);
    return 0;
  }
  if (version) {
    printf("kalmo %s\n", KALMO_VERSION);
    return 0;
  }
  if (ports) {
    listPorts(config);
    return 0;
  }
  if (rigs) return listRigs() ? 0 : 1;
  if (contest && !text::isValidContestName(*contest)) {
    // A pasted screenful is not echoed whole.
    const std::string shown = contest->size() > 20 ? contest->substr(0, 20) + "..." : *contest;
    platform::printReport("kalmo: \"" + shown +
                          "\" is not a contest name: it is 1 to 8 characters, none of them a blank"
                          " or any of ( ) * + , . / : ; < = > ? [ \\ ]");
    return 2;
  }
  // Before the first thread (sound, ticks, radio, station link): the
  // guardian gives the terminal and the keying lines back however kalmo dies.
  platform::guardian::start();
  Outcome outcome = runOnTerminal(config, contest, stationLinkOpener(station, brokerPassword),
                                  stationRole(station), spots, spotPassword);
  platform::guardian::stop();
  if (!outcome.report.empty()) platform::printReport(outcome.report);
  return outcome.exitCode;
}
