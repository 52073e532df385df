/*
 * Turns the voice message keys into transmissions, local playback and new recordings. Sending,
 * preparing the CQ loop and playing back share one path: the key's file, or each piece its list
 * names, is read whole, and the player given makes one clip of them. Sending and the CQ loop pass
 * that clip to the keyer, while playback starts it on the separate monitor and leaves the keyer
 * alone. Failures end as notices on the status line, and a missing message is kept apart from one
 * that exists but cannot be used, since only the former lets a key fall back to its CW text.
 */
#include "desk/voice_keys.h"

#include <cmath>
#include <memory>
#include <vector>

#include "desk/logger.h"
#include "platform/keyboard.h"
#include "platform/runtime_error.h"
#include "text/strings.h"

namespace kalmo {

namespace {

// Ten cells over 50 dB make each cell worth 5 dB.
constexpr int kMeterCells = 10;
constexpr double kMeterFloorDb = -50;

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The size test keeps a bare ".TXT" from counting as a list; the case of the extension does not
// matter.
bool isList(const std::string& path) {
  return path.size() > 4 && text::upperCase(path.substr(path.size() - 4)) == ".TXT";
}

// Shows a failure of the voice messages, but the same one only once: a
// device that cannot be opened says so at the first key, not at each.
void showVoiceFailure(Logger& logger, const std::string& failure) {
  if (failure == logger.voice.lastFailure) return;
  logger.voice.lastFailure = failure;
  logger.voice.notice.show(logger, failure);
}

// The files of message n as the player takes them: the recording, or the
// pieces a list names. Found tells whether the key has a message at all.
std::optional<std::vector<platform::VoiceFile>> messageFiles(Logger& logger, int n, bool& found,
                                                             std::string& error) {
  // When the result is empty, found tells the two cases apart: false means no message and error
  // left as it was, true means error says what went wrong.
  platform::Files& files = logger.platform.files;
  const std::string& dir = logger.voice.settings.dir;
  const std::optional<std::string> path =
      findVoiceMessage(files, dir, n, voiceOperatorName(logger));
  found = path.has_value();
  if (!found) return std::nullopt;
  const std::string name = baseName(*path);
  std::vector<platform::VoiceFile> read;
  // Follows the file being read, so that the catch below names the piece that failed and not the
  // list that asked for it.
  std::string reading = name;
  try {
    if (!isList(*path)) {
      read.push_back({name, files.read(*path)});
      return read;
    }
    std::optional<std::vector<std::string>> pieces =
        voiceListPieces(files.read(*path), logger.keyerInputs, error);
    if (!pieces) {
      error = name + ": " + error;
      return std::nullopt;
    }
    for (const std::string& piece : *pieces) {
      reading = piece;
      const std::string piecePath = voicePath(files, dir, piece);
      // One absent piece refuses the whole message, so a list is never sent with a gap in it.
      if (!files.exists(piecePath)) {
        error = name + ": no " + piece;
        return std::nullopt;
      }
      read.push_back({piece, files.read(piecePath)});
    }
  } catch (const platform::RuntimeError&) {
    error = reading + ": cannot be read";
    return std::nullopt;
  }
  return read;
}

std::shared_ptr<const platform::VoiceClip> loadMessage(Logger& logger,
                                                       platform::VoicePlayer& player, int n,
                                                       bool& found) {
  std::string error;
  std::optional<std::vector<platform::VoiceFile>> files = messageFiles(logger, n, found, error);
  std::shared_ptr<const platform::VoiceClip> clip;
  if (files) clip = player.prepare(*files, error);
  // A null clip covers both a failed read and a failed prepare, as each leaves its reason in
  // error. A key without a message stays silent here; the caller decides what that means.
  if (found && clip == nullptr) showVoiceFailure(logger, error);
  return clip;
}

// The recording's level as cells of the meter: -50 dB full scale and
// below shows none, full scale all.
std::string levelMeter(float peak) {
  // Silence takes the floor directly, because the logarithm of 0 is not finite. A peak of 0.1 is
  // -20 dB: 1 - 20/50 = 0.6, so six cells light. The clamp catches levels under the floor and
  // peaks above 1.
  const double db = peak > 0 ? 20 * std::log10(peak) : kMeterFloorDb;
  const int lit = std::clamp(static_cast<int>(std::lround((1 - db / kMeterFloorDb) * kMeterCells)),
                             0, kMeterCells);
  return std::string(static_cast<size_t>(lit), '\xDB') +
         std::string(static_cast<size_t>(kMeterCells - lit), '\xB0');
}

std::string recordingName(const Logger& logger, int n) {
  const std::string op = voiceOperatorName(logger);
  // Operator "Jan" and message 3 give "JAN-F3.WAV"; without an operator it is "F3.WAV".
  return (op.empty() ? "" : text::upperCase(op) + "-") + "F" + std::to_string(n) + ".WAV";
}

void recordMessage(Logger& logger, int n) {
  platform::VoiceRecorder* recorder = logger.platform.voiceRecorder;
  // Stands when there is no recorder at all; start may put its own reason in its place.
  std::string error = "no voice input";
  if (recorder == nullptr || !recorder->start(error)) {
    logger.voice.notice.show(logger, error);
    return;
  }
  const std::string name = recordingName(logger, n);
  // Only Enter and Esc leave this loop; after another key the meter goes on.
  for (;;) {
    // The meter is drawn before the first key is taken, then ten times a
    // second until one comes.
    for (;;) {
      const double seconds = recorder->seconds();
      const std::string meter = levelMeter(recorder->takePeak());
      // Reaching the limit changes the notice but does not end the dialogue: the operator still
      // chooses whether to keep the recording.
      if (seconds >= platform::VoiceRecorder::kLimitSeconds) {
        logger.voice.notice.show(logger, name + " 30 S FULL: ENTER/ESC");
      } else {
        logger.voice.notice.show(
            logger,
            "REC " + name + " " + text::rightJustified(std::lround(seconds), 2) + " S " + meter);
      }
      if (logger.platform.keyboard.keyPending()) break;
      logger.ui.waitMilliseconds(100);
    }
    const uint16_t key = logger.ui.readKeyCode();
    if (key == 27) {
      // The recorder is finished on Esc too, and the bytes it returns are dropped.
      recorder->finish();
      logger.voice.notice.show(logger, name + " thrown away");
      return;
    }
    if (key == 13) break;
  }
  const std::string bytes = recorder->finish();
  if (bytes.empty()) {
    logger.voice.notice.show(logger, name + ": nothing recorded");
    return;
  }
  try {
    platform::files::replaceWhole(logger.platform.files,
                                  voicePath(logger.platform.files, logger.voice.settings.dir, name),
                                  bytes);
  } catch (const platform::RuntimeError&) {
    logger.voice.notice.show(logger, name + ": not written");
    return;
  }
  logger.voice.notice.show(logger, name + " saved");
}

void playBack(Logger& logger, int n) {
  platform::VoicePlayer* monitor = logger.platform.voiceMonitor;
  if (monitor == nullptr) return;
  bool found = false;
  // Forgotten first, so that a deliberate check shows its failure even when a key has already
  // shown the same one.
  logger.voice.lastFailure.clear();
  std::shared_ptr<const platform::VoiceClip> clip = loadMessage(logger, *monitor, n, found);
  if (!found) {
    logger.voice.notice.show(logger, "no F" + std::to_string(n) + " voice message");
    return;
  }
  if (clip == nullptr) return;
  monitor->start(clip, monitor->nowNs());
  logger.voice.notice.show(logger, "playing " + clip->pieces.front());
}

}  // namespace

std::string voiceOperatorName(const Logger& logger) {
  const std::string& setup = logger.setup.setupName;
  // Compared without regard to case. Otherwise only the last extension is cut: "JAN.SET" gives
  // "JAN".
  if (text::upperCase(setup) == kDefaultSetupName) return {};
  const size_t dot = setup.rfind('.');
  return dot == std::string::npos ? setup : setup.substr(0, dot);
}

void connectVoice(Logger& logger, VoiceSettings settings) {
  // The keyer takes the PTT times before the settings are moved away.
  logger.keyer.connectVoice(logger.platform.voicePlayer, settings.pttLeadMs, settings.pttTailMs);
  logger.voice.settings = std::move(settings);
}

bool playVoiceMessage(Logger& logger, int n) {
  platform::VoicePlayer* player = logger.platform.voicePlayer;
  if (player == nullptr || logger.keyerInputs.mode() != Mode::kSsb) return false;
  bool found = false;
  std::shared_ptr<const platform::VoiceClip> clip = loadMessage(logger, *player, n, found);
  if (!found) {
    // F1 on CW text from now on: the loop forgets an old recording.
    if (n == 1) {
      Keyer::TicksHeld held(logger.keyer);
      logger.keyer.setVoiceCqHeld(nullptr);
    }
    return false;
  }
  // With a clip missing here the failure has been shown already, and true still keeps the key from
  // sending its CW text.
  if (clip != nullptr) queueVoiceMessage(logger.keyer, n, std::move(clip));
  return true;
}

void prepareVoiceCq(Logger& logger) {
  platform::VoicePlayer* player = logger.platform.voicePlayer;
  if (player == nullptr || logger.keyerInputs.mode() != Mode::kSsb) return;
  bool found = false;
  std::shared_ptr<const platform::VoiceClip> clip = loadMessage(logger, *player, 1, found);
  // The ticks are held only for the exchange, after the slow reading and preparing. A null clip,
  // from a missing or unusable file, replaces an earlier one as well.
  Keyer::TicksHeld held(logger.keyer);
  logger.keyer.setVoiceCqHeld(std::move(clip));
}

void voiceRecordKey(Logger& logger) {
  logger.voice.notice.show(logger, kVoicePrompt);
  const uint16_t key = logger.ui.readKeyCode();
  const int scan = key >> 8;
  // A low byte of 0 marks a key without a character, whose scan code is in the high byte. The
  // function keys' codes run in sequence, so two above kF1 is message 3.
  if ((key & 0xFF) == 0 && scan >= platform::scan::kF1 && scan <= platform::scan::kF10) {
    recordMessage(logger, scan - platform::scan::kF1 + 1);
  } else if ((key & 0xFF) == 0 && scan >= platform::scan::kShiftF1 &&
             scan <= platform::scan::kShiftF10) {
    playBack(logger, scan - platform::scan::kShiftF1 + 1);
  } else {
    logger.voice.notice.withdraw(logger);
  }
}

}  // namespace kalmo
