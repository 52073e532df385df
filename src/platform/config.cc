/*
 * Builds the program's settings from a file, the environment and the command line, and prints the
 * help on them. The table in configKeys drives it all: it says which names exist, which check a
 * value must pass and which program lists the key. loadConfig applies the sources from weakest to
 * strongest, each through Config::set, so a later source replaces an earlier one and the same
 * checks hold for all. takeConfigArguments has to run first, as its result names the file and
 * carries the --set pairs. Errors leave as ConfigError with the place the value came from.
 */
#include "platform/config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/station_message.h"

namespace platform {

namespace {

// Carriage return counts as blank, so a file with CR LF line ends reads like one with LF. A text
// of blanks only gives an empty string.
std::string trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// The comparison is exact, so a key typed by the user has to go through lowerCase first. The
// pointer stays valid for the whole run because the table is a static that is never changed.
const ConfigKey* findKey(std::string_view key) {
  for (const ConfigKey& k : configKeys())
    if (k.name == key) return &k;
  return nullptr;
}

bool knownKey(std::string_view key) {
  return findKey(key) != nullptr;
}

// Accepts plain decimal digits only: a sign, a blank inside or a decimal point fails, while
// leading zeros pass. Both bounds are included.
bool isWholeNumber(std::string_view v, long lowest, long highest) {
  // Nine digits reach 999999999 at most, which fits a 32-bit long, so the sum below cannot
  // overflow. A bound above that could never be reached.
  if (v.empty() || v.size() > 9) return false;
  long n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= lowest && n <= highest;
}

// Like the other check functions here, returns an empty string for a good value and otherwise a
// phrase for what was expected, which Config::set puts after "not".
std::string checkRigModel(std::string_view v) {
  if (v == "none" || isWholeNumber(v, 1, 99999999)) return {};
  return "a hamlib model number (kalmo --list-rigs) or \"none\"";
}

std::string checkRigDevice(std::string_view v) {
  // The last colon separates the port, so a host that has colons itself keeps them: "::1:4532" has
  // port 4532.
  const size_t colon = v.rfind(':');
  // Without a colon the value must be an absolute path. With one, something must stand before it
  // and a port after it: "localhost:4532" passes, ":4532" and "localhost:0" do not.
  if (colon == std::string_view::npos ? v.starts_with('/')
                                      : colon > 0 && isWholeNumber(v.substr(colon + 1), 1, 65535))
    return {};
  return "a serial device (/dev/...) or HOST:PORT of a rigctld, with a port from 1 to 65535";
}

std::string checkRigSpeed(std::string_view v) {
  return isWholeNumber(v, 50, 10000000) ? std::string() : "a serial speed in baud, e.g. 9600";
}

std::string checkRigPollMs(std::string_view v) {
  return isWholeNumber(v, 10, 60000) ? std::string() : "milliseconds between polls, 10 to 60000";
}

std::string checkPttTime(std::string_view v) {
  return isWholeNumber(v, 0, 2000) ? std::string() : "milliseconds, 0 to 2000";
}

std::string checkRigPtt(std::string_view v) {
  if (v == "cat" || v == "port" || v == "none") return {};
  return "\"cat\" (through the radio) or \"port\" (the keying port's line)";
}

std::string checkPttMs(std::string_view v) {
  return isWholeNumber(v, 0, 2000) ? std::string() : "milliseconds, 0 to 2000";
}

// The port is mandatory, as no default is filled in here: "broker" alone is refused, "broker:1883"
// passes. "none" is accepted as well.
std::string checkNetBroker(std::string_view v) {
  size_t colon = v.rfind(':');
  if (v == "none" || (colon != std::string_view::npos && colon > 0 &&
                      isWholeNumber(v.substr(colon + 1), 1, 65535)))
    return {};
  return "host:port with a port from 1 to 65535";
}

// The rule for names belongs to the station link's messages and is shared with them, so a name
// accepted here is one that isValidPositionName accepts there. The phrase has to be kept in step
// with that rule.
std::string checkNetStation(std::string_view v) {
  return isValidPositionName(v) ? std::string() : "1 to 6 letters or digits";
}

std::string checkNetRole(std::string_view v) {
  return v == "run" || v == "mult" || v == "none" ? std::string()
                                                  : "\"run\" or \"mult\" (or \"none\")";
}

std::string checkCabrilloVersion(std::string_view v) {
  return v == "2" || v == "3" ? std::string() : "2 (Cabrillo 2.0) or 3 (Cabrillo 3.0)";
}

// Changes ASCII letters only and so does not depend on the locale. Key names in the table are
// lower case, which lets "Rig.Model" in a file or after --set find "rig.model".
std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "KEY=VALUE" of --set.
std::pair<std::string, std::string> splitSetting(std::string_view s) {
  // Only the first equals sign divides, so a value may contain more of them: "net.user=a=b" gives
  // the value "a=b".
  size_t eq = s.find('=');
  if (eq == std::string_view::npos)
    throw ConfigError("--set needs KEY=VALUE, not \"" + std::string(s) + "\"");
  std::string key = lowerCase(trim(s.substr(0, eq)));
  // The key is checked here, while the arguments are being read; its value is checked only when
  // loadConfig hands the pair to Config::set.
  if (!knownKey(key)) throw ConfigError("--set: unknown key \"" + key + "\"");
  return {key, trim(s.substr(eq + 1))};
}

// The fallback is added to the home directory only. An XDG variable already names the complete
// base directory and is returned as it is.
std::string homeBased(const Environment& env, const char* xdgVariable, const char* fallback) {
  // A relative path in an XDG variable is ignored, as the XDG base directory specification asks.
  if (auto xdg = env(xdgVariable); xdg && !xdg->empty() && (*xdg)[0] == '/') return *xdg;
  auto home = env("HOME");
  // With no HOME, or an empty one, the path starts at the current directory: "./.config" for the
  // configuration.
  return (home && !home->empty() ? *home : std::string(".")) + fallback;
}

}  // namespace

const std::vector<ConfigKey>& configKeys() {
  constexpr ConfigKey::Reader kKalmo = ConfigKey::Reader::kLogger,
                              kRunoqsl = ConfigKey::Reader::kLabelPrinter;
  // Built on the first call and shared from then on. The order here is the order of the help text
  // and of the environment look-ups. A nullptr check means that Config::set takes any text, so the
  // code that uses such a value has to judge it.
  static const std::vector<ConfigKey> keys = {
      {"com1", "device of COM1: e.g. /dev/ttyUSB0, \"none\" or \"record:FILE\" (a dry run)",
       nullptr, kKalmo},
      {"com2", "device of COM2", nullptr, kKalmo},
      {"com3", "device of COM3", nullptr, kKalmo},
      {"com4", "device of COM4", nullptr, kKalmo},
      {"lpt1", "keying device of LPT1, e.g. /dev/parport0", nullptr, kKalmo},
      {"lpt2", "keying device of LPT2", nullptr, kKalmo},
      {"printer.lpt1", "printer behind LPT1: cups:QUEUE or a device such as /dev/usb/lp0", nullptr,
       kRunoqsl},
      {"printer.lpt2", "printer behind LPT2", nullptr, kRunoqsl},
      {"printer.sheet",
       "where runoqsl's label sheets go: file (LOGNAME-001.PDF, ...), cups:QUEUE, or both", nullptr,
       kRunoqsl},
      {"labels.sheet", "label sheet: a4-3x7, a4-3x8, a4-2x7, letter-3x10 or custom", nullptr,
       kRunoqsl},
      {"labels.sheet.page", "custom sheet: a4, letter or WIDTHxHEIGHT in mm", nullptr, kRunoqsl},
      {"labels.sheet.columns", "custom sheet: labels across", nullptr, kRunoqsl},
      {"labels.sheet.rows", "custom sheet: labels down", nullptr, kRunoqsl},
      {"labels.sheet.label-width", "custom sheet: label width in mm", nullptr, kRunoqsl},
      {"labels.sheet.label-height", "custom sheet: label height in mm", nullptr, kRunoqsl},
      {"labels.sheet.pitch-x", "custom sheet: left edge to next left edge in mm", nullptr,
       kRunoqsl},
      {"labels.sheet.pitch-y", "custom sheet: top edge to next top edge in mm", nullptr, kRunoqsl},
      {"labels.sheet.top", "custom sheet: page top to first label in mm", nullptr, kRunoqsl},
      {"labels.sheet.left", "custom sheet: page left to first label in mm", nullptr, kRunoqsl},
      {"labels.sheet.skip", "label places left empty at the top of the first sheet", nullptr,
       kRunoqsl},
      {"labels.sheet.layout",
       "card (default): call, QSO table, greeting; lines: the F2 size's lines", nullptr, kRunoqsl},
      {"labels.sheet.qsos-per-label", "card: up to this many QSOs with one station a label (1-5)",
       nullptr, kRunoqsl},
      {"labels.sheet.font", "card: the font family (DejaVu Sans)", nullptr, kRunoqsl},
      {"labels.sheet.offset-x", "sheet: the printer's shift to the right in mm (-20..20)", nullptr,
       kRunoqsl},
      {"labels.sheet.offset-y", "sheet: the printer's shift down in mm (-20..20)", nullptr,
       kRunoqsl},
      {"labels.marks",
       "file (default): keep the marks of printed labels in LOGNAME.QSM; run: for the run only",
       nullptr, kRunoqsl},
      {"sound.device", "sound device for the sidetone: part of its name, or \"none\""},
      {"sound.stderr-log", "where the sound libraries' messages go (\"none\": nowhere)"},
      {"terminal.blink",
       "blinking text: \"emulate\" (drawn by kalmo), \"terminal\" or \"off\"; by default "
       "as the terminal type needs"},
      {"keyer.ptt-lead-ms",
       "milliseconds from PTT on to the first key-down (default 0; with rig.ptt = cat at "
       "least the measured CAT time)",
       checkPttTime},
      {"keyer.ptt-tail-ms", "milliseconds PTT stays on after the sending ends (default 0)",
       checkPttTime},
      {"rig.model", "the radio's hamlib model number (kalmo --list-rigs); 2: a rigctld",
       checkRigModel, kKalmo},
      {"rig.device", "the radio's serial device, or HOST:PORT of a rigctld", checkRigDevice,
       kKalmo},
      {"rig.speed", "the radio's serial speed in baud (default: the model's)", checkRigSpeed,
       kKalmo},
      {"rig.poll-ms", "milliseconds between two readings of the radio (default 200)",
       checkRigPollMs, kKalmo},
      {"rig.ptt", "\"cat\": PTT through the radio instead of the keying port's line", checkRigPtt,
       kKalmo},
      {"voice.dir", "the SSB voice messages' directory (default: the contest's)", nullptr, kKalmo},
      {"voice.device", "sound device the voice messages play on: part of its name, or \"none\"",
       nullptr, kKalmo},
      {"voice.input", "sound device the voice messages are recorded from (default input)", nullptr,
       kKalmo},
      {"voice.ptt-lead-ms", "milliseconds of PTT before a voice message (default 50)", checkPttMs,
       kKalmo},
      {"voice.ptt-tail-ms", "milliseconds of PTT after a voice message (default 100)", checkPttMs,
       kKalmo},
      {"scp.file", "the super check partial file (default MASTER.SCP here), or \"none\"", nullptr,
       kKalmo},
      {"cabrillo.version", "the Cabrillo entry PRINTLOG writes: 2 (2.0, the default) or 3 (3.0)",
       checkCabrilloVersion, kKalmo},
      {"net.broker",
       "HOST:PORT of the MQTT broker the station's positions share (unset: one station)",
       checkNetBroker, kKalmo},
      {"net.station", "this position's name on the station link: 1 to 6 letters or digits",
       checkNetStation, kKalmo},
      {"net.user", "the user name on the broker", nullptr, kKalmo},
      {"net.password-file", "the file holding the broker password, readable by its owner only",
       nullptr, kKalmo},
      {"net.tls-ca", "a CA certificate: talk TLS to the broker and check its certificate", nullptr,
       kKalmo},
      {"net.role", "this position's part in a MULTI-ONE entry: \"run\" or \"mult\"", checkNetRole,
       kKalmo},
      {"spots.cluster", "DX cluster nodes for the band map: HOST:PORT, ...", nullptr, kKalmo},
      {"spots.skimmer", "skimmer feeds for the band map: HOST:PORT, ...", nullptr, kKalmo},
      {"spots.login", "the spot sources' login call (default: the contest's call)", nullptr,
       kKalmo},
      {"spots.password-file", "the spot sources' password file, readable by its owner only",
       nullptr, kKalmo},
      {"spots.commands", "commands sent after the login to each source, \";\" between", nullptr,
       kKalmo},
      {"spots.max-age", "minutes a spot stays after its last report (default 30)", nullptr, kKalmo},
  };
  return keys;
}

// Dots and hyphens both become underscores: "rig.poll-ms" is read from KALMO_RIG_POLL_MS. Two keys
// that differ only in those characters would share one variable, so a new key must not do that.
std::string environmentName(std::string_view key) {
  std::string name = "KALMO_";
  for (char c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '.' || c == '-') c = '_';
    name.push_back(c);
  }
  return name;
}

// Returns the error instead of throwing it, so the caller writes the throw. An empty origin leaves
// out the prefix and its colon.
ConfigError configErrorAt(const std::string& origin, const std::string& message) {
  return ConfigError(origin.empty() ? message : origin + ": " + message);
}

// An unset key gives nullopt; an empty string is never returned for a value stored by set, which
// erases the key instead.
std::optional<std::string> Config::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second.text;
}

std::string Config::origin(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second.origin;
}

// Does not refuse an unknown key, which would be stored unchecked; parse and splitSetting reject
// those before they get here.
void Config::set(std::string_view key, std::string value, std::string origin) {
  if (value.empty()) {
    // This lets a stronger source cancel a weaker one: with com1 set in the file, "--set com1="
    // removes it, and the default applies again.
    values_.erase(std::string(key));  // an empty value leaves the key unset
    return;
  }
  // The check comes before the assignment, so a refused value leaves the previous one in place. A
  // keyer.ptt-tail-ms of 5000 from --set reads "--set: keyer.ptt-tail-ms = 5000: not milliseconds,
  // 0 to 2000".
  if (const ConfigKey* k = findKey(key); k != nullptr && k->check != nullptr) {
    std::string reason = k->check(value);
    if (!reason.empty())
      throw configErrorAt(origin, std::string(key) + " = " + value + ": not " + reason);
  }
  values_[std::string(key)] = {std::move(value), std::move(origin)};
}

// Settings are stored line by line, so those above a faulty line are already in place when it
// throws. Of two lines for one key, the later wins.
void Config::parse(std::string_view text, const std::string& origin) {
  int lineNumber = 0;
  size_t start = 0;
  // The bound includes text.size() so that a last line without a newline is still read. After a
  // final newline this gives one more empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // The comment is cut off before anything else is looked at, so a value in the file cannot
    // contain "#"; one given by --set or the environment can.
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    // The file and line, such as "kalmo.conf:12", are stored with the value as its origin and also
    // head the error messages.
    std::string where = origin + ":" + std::to_string(lineNumber);
    size_t eq = line.find('=');
    if (eq == std::string::npos) throw ConfigError(where + ": expected \"key = value\"");
    std::string key = lowerCase(trim(std::string_view(line).substr(0, eq)));
    if (!knownKey(key)) throw ConfigError(where + ": unknown key \"" + key + "\"");
    set(key, trim(std::string_view(line).substr(eq + 1)), where);
  }
}

// Takes --config and --set with their values out of args and leaves the rest in their order for
// the program's own parsing. If it throws, args is unchanged, because it is replaced only at the
// end.
ConfigArguments takeConfigArguments(std::vector<std::string>& args) {
  ConfigArguments result;
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string_view option) -> std::string {
      // A longer argument can only be the form with "=", as the callers below have compared the
      // rest. "--config=my.conf" skips 9 characters and gives "my.conf".
      if (a.size() > option.size()) return a.substr(option.size() + 1);  // --option=VALUE
      if (i + 1 >= args.size()) throw ConfigError(std::string(option) + " needs a value");
      // Advancing i here keeps the value from being seen as an argument of its own in the next
      // round. Whatever follows is taken, even if it starts with "--".
      return args[++i];
    };
    if (a == "--config" || a.rfind("--config=", 0) == 0) {
      // When --config is given more than once, the last one counts; the --set pairs are all kept,
      // in order.
      result.file = value("--config");
    } else if (a == "--set" || a.rfind("--set=", 0) == 0) {
      result.settings.push_back(splitSetting(value("--set")));
    } else {
      rest.push_back(a);
    }
  }
  args = std::move(rest);
  return result;
}

// Keeps an unset variable apart from an empty one: loadConfig leaves the setting alone for the
// first and clears it for the second. The text is copied because a later change of the environment
// may invalidate getenv's pointer.
std::optional<std::string> processEnvironment(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

std::string defaultConfigPath(const Environment& env) {
  return homeBased(env, "XDG_CONFIG_HOME", "/.config") + "/kalmo/kalmo.conf";
}

std::string stateDirectory(const Environment& env) {
  return homeBased(env, "XDG_STATE_HOME", "/.local/state") + "/kalmo";
}

// The environment comes in as a function, so a caller can supply variables other than those of the
// process.
Config loadConfig(const ConfigArguments& args, const Environment& env) {
  Config config;
  std::optional<std::string> named = args.file;
  // KALMO_CONFIG is consulted only without --config. Either way the file counts as named, which
  // decides below whether its absence is an error.
  if (!named) named = env("KALMO_CONFIG");
  config.setPath(named ? *named : defaultConfigPath(env));
  std::ifstream in(config.path(), std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    config.parse(text.str(), config.path());
  } else if (named) {
    // A file asked for by name must be readable, or the program would run with settings the user
    // did not choose. The default file may be missing, and then the other sources stand alone.
    throw ConfigError("cannot read the configuration file " + config.path());
  }
  // Runs after the file so that a variable overrides it. The variable's name is the origin, so an
  // error points to KALMO_RIG_SPEED and not to the file.
  for (const ConfigKey& k : configKeys())
    if (auto v = env(environmentName(k.name))) config.set(k.name, *v, environmentName(k.name));
  // Last, so the command line wins over both. For a key given twice, the later --set replaces the
  // earlier.
  for (const auto& [key, value] : args.settings) config.set(key, value, "--set");
  return config;
}

// The path shown is the one stored by loadConfig, so the help names the file that applies to this
// run. labelPrinter selects the introduction, the example variable and the keys.
std::string configHelp(const Config& config, bool labelPrinter) {
  std::string text =
      std::string(labelPrinter
                      ? "Configuration (which printers stand for LPT1 and LPT2, the label sheet,\n"
                        "the sound):\n"
                      : "Configuration (which devices stand for the PC's ports and sound, which "
                        "radio\nis on the CAT line):\n") +
      "  file " + config.path() +
      "\n"
      "  (--config FILE or KALMO_CONFIG name another), lines \"key = value\", # comments.\n"
      "  Each key can be overridden by the environment (" +
      (labelPrinter ? "KALMO_PRINTER_LPT1" : "KALMO_COM1") +
      "=...) and by\n"
      "  --set key=value on the command line.\n"
      "Keys:\n";
  constexpr size_t kMeaningColumn = 18;  // a longer key has its meaning on the next line
  for (const ConfigKey& k : configKeys()) {
    // Each program lists the keys it reads.
    if (k.reader == (labelPrinter ? ConfigKey::Reader::kLogger : ConfigKey::Reader::kLabelPrinter))
      continue;
    std::string name(k.name);
    // "com1" gets 14 blanks to reach column 18. A name of 18 characters or more takes a line of
    // its own, and the 20 blanks on the next line equal the two of the indent plus the column, so
    // the meanings stay aligned.
    std::string gap = name.size() < kMeaningColumn ? std::string(kMeaningColumn - name.size(), ' ')
                                                   : "\n" + std::string(kMeaningColumn + 2, ' ');
    text += "  " + name + gap + std::string(k.meaning) + "\n";
  }
  return text;
}

}  // namespace platform
