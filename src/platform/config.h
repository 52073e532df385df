// The machine's side of the configuration, which DOS took from the hardware:
// which device is COM1..COM4 and LPT1..LPT2, where the printers' output goes,
// which sound device plays the sidetone. One file of "key = value" lines
// with "#" comments, $XDG_CONFIG_HOME/kalmo/kalmo.conf (~/.config/kalmo/
// kalmo.conf by default); the environment (KALMO_CONFIG for the file,
// KALMO_<KEY> for a value) overrides the file, the command line (--config
// FILE, --set KEY=VALUE) overrides both. Both programs read it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A configuration that cannot be used: the message names the place.
struct ConfigError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An error about the value that came from origin ("kalmo.conf:3",
// "KALMO_COM1", "--set"): "ORIGIN: " and the message, the message alone when
// the origin is not known.
ConfigError configErrorAt(const std::string& origin, const std::string& message);

// A key the configuration knows, with what it means (for --help), for a key
// whose values are few a check that gives the reason a value is wrong, and
// whether only the label printer reads it.
struct ConfigKey {
  std::string_view name;
  std::string_view meaning;
  std::string (*check)(std::string_view value) = nullptr;  // empty: fine
  // The program that reads the key: both, kalmo, or runoqsl; each one's
  // --help lists only its own.
  enum class Reader { kBoth, kLogger, kLabelPrinter };
  Reader reader = Reader::kBoth;
};
const std::vector<ConfigKey>& configKeys();

// The variable that overrides a key: KALMO_ and the key in upper case with
// "." and "-" as "_" (sound.device: KALMO_SOUND_DEVICE).
std::string environmentName(std::string_view key);

class Config {
 public:
  // The value given for a key, if any. "none" is a value: it unbinds.
  std::optional<std::string> get(std::string_view key) const;
  // origin names where the value came from ("kalmo.conf:3", "KALMO_COM1",
  // "--set"); a value its key's check refuses is an error naming it.
  void set(std::string_view key, std::string value, std::string origin = "");
  // Where the value of key came from, for later messages about it.
  std::string origin(std::string_view key) const;

  // Reads "key = value" lines; origin names the file in messages. An unknown
  // key, a line without "=" or a value the key refuses is an error, so that a
  // typing mistake does not silently leave a port unbound.
  void parse(std::string_view text, const std::string& origin);

  // The file that was read (or would have been, when it does not exist).
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

 private:
  struct Value {
    std::string text;
    std::string origin;
  };
  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
};

// What the command line says about the configuration.
struct ConfigArguments {
  std::optional<std::string> file;                            // --config FILE
  std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE
};

// Takes --config and --set (also as --config=FILE, --set=KEY=VALUE) out of
// args, which keep the rest in order.
ConfigArguments takeConfigArguments(std::vector<std::string>& args);

using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
std::optional<std::string> processEnvironment(const std::string& name);

// The file read when neither the command line nor KALMO_CONFIG names one.
std::string defaultConfigPath(const Environment& env);

// The configuration with its overrides: the file (missing is fine unless it
// was named explicitly), then the environment, then the command line.
Config loadConfig(const ConfigArguments& args, const Environment& env = processEnvironment);

// The help text on the configuration, for --help; the label printer's own
// keys are listed for it only.
std::string configHelp(const Config& config, bool labelPrinter = false);

// A directory for the programs' own state (logs of the sound libraries):
// $XDG_STATE_HOME/kalmo, by default ~/.local/state/kalmo.
std::string stateDirectory(const Environment& env = processEnvironment);

}  // namespace platform
