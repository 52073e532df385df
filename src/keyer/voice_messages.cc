/*
 * Finds the file behind a voice key, expands a list into WAV names, and sends a clip through a
 * small state machine. play() moves it from idle to playing; only tick() moves it on to the tail
 * and back to idle. stop() therefore ends the audio but leaves the phase to a later tick. The CQ
 * loop reads that phase together with the keyer's loop fields.
 */
#include "keyer/voice_messages.h"

#include "text/strings.h"

namespace kalmo {

namespace {

// The pieces that speak text: letters, digits and "/"; other characters are
// not spoken.
void appendSpoken(std::vector<std::string>& pieces, std::string_view text) {
  for (char c : text) {
    const char u = text::upperCaseChar(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')) {
      pieces.push_back(std::string(1, u) + ".WAV");
    } else if (u == '/') {
      pieces.emplace_back("SLASH.WAV");
    }
  }
}

std::optional<MacroField> macroOf(std::string_view item) {
  if (item == "%1" || item == "{CALL}") return MacroField::kCall;
  if (item == "%2" || item == "{RST}") return MacroField::kRstSent;
  if (item == "%3" || item == "{NR}") return MacroField::kQsoNumber;
  return std::nullopt;
}

bool namesWavFile(std::string_view item) {
  if (item.size() <= 4 || item.find('/') != std::string_view::npos) return false;
  return text::upperCase(item.substr(item.size() - 4)) == ".WAV";
}

std::string trimmed(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

}  // namespace

std::string voicePath(platform::Files& files, const std::string& dir, std::string_view name) {
  if (dir.empty() || dir == ".") return platform::files::resolve(files, name);
  return dir + "/" + std::string(name);
}

std::optional<std::string> findVoiceMessage(platform::Files& files, const std::string& dir, int n,
                                            std::string_view operatorName) {
  const std::string key = "F" + std::to_string(n);
  std::vector<std::string> names;
  // For key 1 and operator ann the order is ANN-F1.TXT, ANN-F1.WAV, F1.TXT, F1.WAV; the first that
  // exists wins.
  if (!operatorName.empty()) {
    const std::string own = text::upperCase(operatorName) + "-" + key;
    names = {own + ".TXT", own + ".WAV"};
  }
  names.push_back(key + ".TXT");
  names.push_back(key + ".WAV");
  for (const std::string& name : names) {
    std::string path = voicePath(files, dir, name);
    if (files.exists(path)) return path;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> voiceListPieces(std::string_view listText,
                                                        KeyerInputs& inputs, std::string& error) {
  std::vector<std::string> pieces;
  for (const std::string& line : platform::files::splitLines(listText)) {
    const std::string item = trimmed(line);
    if (item.empty()) continue;
    if (auto field = macroOf(text::upperCase(item))) {
      std::string value = inputs.macroField(*field).value_or("");
      // Blanks go before the padding, or they would count as digits: 7 becomes 007, spoken as
      // 0.WAV, 0.WAV, 7.WAV.
      if (*field == MacroField::kQsoNumber) value = text::zeroPadded(text::withoutBlanks(value), 3);
      appendSpoken(pieces, value);
    } else if (namesWavFile(item)) {
      pieces.push_back(item);
    } else {
      error = "not a WAV or macro: " + item;
      return std::nullopt;
    }
  }
  return pieces;
}

void VoiceSender::setTiming(int leadMs, int tailMs) {
  // Widened before multiplying: a 32-bit int would overflow from 2148 ms up.
  leadNs_ = static_cast<int64_t>(leadMs) * 1'000'000;
  tailNs_ = static_cast<int64_t>(tailMs) * 1'000'000;
}

void VoiceSender::play(std::shared_ptr<const platform::VoiceClip> clip, bool cq) {
  if (clip == nullptr) return;
  if (cq) cqClip_ = clip;
  // A message that replaces another has the transmitter on already: no new
  // lead.
  const int64_t lead = keyed() ? 0 : leadNs_;
  // The longer delay wins: a lead of 50 ms and a device delay of 80 ms start the clip after 80 ms.
  // keyed() is read before phase_ changes, or the lead would always be 0.
  player_.start(std::move(clip), player_.nowNs() + std::max(lead, player_.outputDelayNs()));
  phase_ = Phase::kPlaying;
  playingCq_ = cq;
  stopped_ = false;
}

void VoiceSender::playCq() {
  play(cqClip_, true);
}

void VoiceSender::stop() {
  if (phase_ != Phase::kPlaying) return;
  player_.stop();
  stopped_ = true;
}

bool VoiceSender::tick() {
  if (phase_ == Phase::kPlaying && player_.done()) {
    phase_ = Phase::kTail;
    tailEndNs_ = player_.nowNs() + tailNs_;
    // A CQ that ran out returns here, so even with a tail of 0 it goes idle a tick later; a
    // stopped CQ or another message falls through.
    if (playingCq_ && !stopped_) return true;
  }
  if (phase_ == Phase::kTail && player_.nowNs() >= tailEndNs_) phase_ = Phase::kIdle;
  return false;
}

void queueVoiceMessage(Keyer& keyer, int n, std::shared_ptr<const platform::VoiceClip> clip) {
  Keyer::TicksHeld held(keyer);
  held->sentText.clear();
  if (!held->sendBuffer.empty()) keyer.replaceSendBufferHeld("");
  // F1 passes both lines, so the release has to come after the hold. With the loop off, another
  // key leaves cqLoopHeld as it was.
  if (held->cqLoopOn) held->cqLoopHeld = true;
  if (n == 1) held->cqLoopHeld = false;
  keyer.playVoiceHeld(std::move(clip), n == 1);
}

// The pause must be exceeded: with a delay of 100 the loop calls at 101 ticks. keyed() includes
// the tail, so PTT is released between calls.
bool voiceCqDue(const KeyerState& state, const VoiceSender& voice) {
  return state.cqLoopOn && !state.cqLoopHeld && state.cqLoopTicks > state.cqLoopDelay &&
         state.sendBuffer.empty() && !voice.keyed();
}

}  // namespace kalmo
