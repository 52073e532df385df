/*
 * Plays the radio on a thread of its own. Each round of serve() keys the Morse that is due, opens
 * or closes the line as the test wants it, then reads bytes, splits them at ';' and gives each
 * command to handle(), which changes the state and may reply. Tests set and read that state from
 * other threads under mutex_, and changed_ wakes those waiting for a command or for the plug. Once
 * the thread runs, it alone uses the line's descriptors, until the destructor has joined it.
 */
#include "support/kenwood_radio.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace testing_support {

namespace {

// The keyer's buffer holds this many characters; "KY;" answers 1 when full.
constexpr size_t kMorseBufferSize = 24;

}  // namespace

KenwoodRadio::KenwoodRadio() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char directory[] = "/tmp/kenwood-radio-XXXXXX";
  if (mkdtemp(directory) == nullptr) throw std::runtime_error("no directory for the radio's line");
  directory_ = directory;
  device_ = directory_ + "/tty";
  // Opened before the thread starts, so the device path works as soon as the constructor returns.
  openLine();
  thread_ = std::thread([this] { serve(); });
}

KenwoodRadio::~KenwoodRadio() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The mutex must be free by now, because serve() takes it to see stopping_. Closing the line
  // waits for the join, and rmdir comes last because it needs the link gone from the directory.
  thread_.join();
  if (master_ >= 0) closeLine();
  rmdir(directory_.c_str());
}

void KenwoodRadio::openLine() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The slave side can't be opened until grantpt and unlockpt have succeeded.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal for the radio");
  const std::string terminal = ptsname(master_);
  slave_ = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("the radio's pseudo-terminal will not open");
  if (symlink(terminal.c_str(), device_.c_str()) != 0)
    throw std::runtime_error("no link to the radio's pseudo-terminal");
}

void KenwoodRadio::closeLine() {
  unlink(device_.c_str());
  close(slave_);
  close(master_);
  // The -1 tells serve() and the destructor that there is no line.
  slave_ = master_ = -1;
}

void KenwoodRadio::unplug() {
  std::unique_lock lock(mutex_);
  plugged_ = false;
  // The serving thread does the closing, so a descriptor never vanishes under its poll or write.
  // The wait releases the mutex to let it.
  changed_.wait(lock, [this] { return !linePlugged_; });
}

void KenwoodRadio::plugIn() {
  std::unique_lock lock(mutex_);
  plugged_ = true;
  changed_.wait(lock, [this] { return linePlugged_; });
}

void KenwoodRadio::turnVfoA(int64_t hz) {
  std::lock_guard lock(mutex_);
  vfoA_ = hz;
}

void KenwoodRadio::setSplit(std::optional<int64_t> transmitHz) {
  std::lock_guard lock(mutex_);
  // Ending the split leaves VFO B on its last frequency.
  if (transmitHz) vfoB_ = *transmitHz;
  split_ = transmitHz.has_value();
}

void KenwoodRadio::setFault(Fault fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void KenwoodRadio::setAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  answerDelay_ = delay;
}

int64_t KenwoodRadio::vfoA() const {
  std::lock_guard lock(mutex_);
  return vfoA_;
}

bool KenwoodRadio::transmitting() const {
  std::lock_guard lock(mutex_);
  return transmit_;
}

std::vector<KenwoodRadio::Event> KenwoodRadio::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<KenwoodRadio::Event> KenwoodRadio::keyed() const {
  std::lock_guard lock(mutex_);
  return keyed_;
}

bool KenwoodRadio::waitForCommands(
    const std::function<bool(const std::vector<Event>&)>& condition) const {
  std::unique_lock lock(mutex_);
  // The condition runs with mutex_ held, so it must not call the radio's own locking methods.
  // Commands already received count, and false means that the time ran out.
  return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return condition(commands_); });
}

void KenwoodRadio::serve() {
  std::string pending;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      keyDue();
      if (plugged_ != linePlugged_) {
        if (plugged_)
          openLine();
        else
          closeLine();
        // Half a command from the old line must not be joined to the first bytes of the new one.
        pending.clear();
        linePlugged_ = plugged_;
        changed_.notify_all();
      }
    }
    if (master_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    pollfd p{master_, POLLIN, 0};
    // The 2 ms timeout keeps Morse, plugging and stopping served while no bytes arrive.
    if (poll(&p, 1, 2) <= 0 || !(p.revents & POLLIN)) continue;
    char buffer[256];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) continue;
    pending.append(buffer, static_cast<size_t>(got));
    // One read may hold several commands or part of one: "FA;MD3;K" handles "FA" and "MD3" and
    // keeps "K" for the next read.
    for (size_t end; (end = pending.find(';')) != std::string::npos;) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 1);
      handle(command);
    }
  }
}

void KenwoodRadio::reply(const std::string& text) {
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    if (fault_ == Fault::kSilent) return;
    delay = answerDelay_;
  }
  // Sleeps without the mutex, so tests can go on using the radio during a slow answer. Nothing
  // else is served meanwhile, so later commands wait and due characters are logged late, though
  // with their proper times.
  std::this_thread::sleep_for(delay);
  std::string bytes = text;
  {
    std::lock_guard lock(mutex_);
    // The garbled answer still ends in ';'. The fault is looked up again after the delay, so one
    // set meanwhile takes effect.
    if (fault_ == Fault::kGarbage) bytes = "\x7F#Q@" + text.substr(0, 2) + "\xFF;";
  }
  [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
}

std::string KenwoodRadio::ifAnswer() const {
  // IF: frequency (11), 5 blanks, RIT offset (5), RIT, XIT, memory bank,
  // memory (2), TX, mode, VFO, scan, split, tone, tone number (2), shift.
  char text[64];
  // The caller holds mutex_. The fields have fixed widths, so 7012000 Hz is sent as 00007012000.
  std::snprintf(text, sizeof text, "IF%011lld     +000000000%c%c00%c0000;",
                static_cast<long long>(vfoA_), transmit_ ? '1' : '0', mode_, split_ ? '1' : '0');
  return text;
}

void KenwoodRadio::handle(const std::string& command) {
  std::unique_lock lock(mutex_);
  commands_.push_back({Clock::now(), command});
  // A waiter can't go on until the mutex is released below, so it finds the command's effect
  // already made, though perhaps not yet the reply.
  changed_.notify_all();
  // For most names an empty value asks and any other sets without an answer: "FA" gives
  // "FA00007012000;", while "FA00014025000" tunes VFO A to 14025000 Hz.
  const std::string name = command.substr(0, 2), value = command.substr(2);
  std::string answer;
  auto frequency = [&](int64_t& vfo) {
    if (value.empty()) {
      char text[32];
      std::snprintf(text, sizeof text, "%s%011lld;", name.c_str(), static_cast<long long>(vfo));
      answer = text;
    } else {
      vfo = std::stoll(value);
    }
  };
  if (name == "ID") {
    answer = "ID021;";
  } else if (name == "FA") {
    frequency(vfoA_);
  } else if (name == "FB") {
    frequency(vfoB_);
  } else if (name == "FR") {
    // Setting the receiving VFO is accepted but changes nothing; the answer stays VFO A.
    if (value.empty()) answer = "FR0;";
  } else if (name == "FT") {
    if (value.empty()) {
      answer = split_ ? "FT1;" : "FT0;";
    } else {
      split_ = value == "1";
    }
  } else if (name == "IF") {
    answer = ifAnswer();
  } else if (name == "MD") {
    if (value.empty()) {
      answer = std::string("MD") + mode_ + ";";
    } else {
      mode_ = value[0];
    }
  } else if (name == "TX") {
    transmit_ = true;
  } else if (name == "RX") {
    transmit_ = false;
  } else if (name == "KS") {
    if (value.empty()) {
      char text[16];
      std::snprintf(text, sizeof text, "KS%03d;", keyerWpm_);
      answer = text;
    } else {
      keyerWpm_ = std::stoi(value);
    }
  } else if (name == "KY") {
    if (value.empty()) {
      answer = morse_.size() >= kMorseBufferSize ? "KY1;" : "KY0;";
    } else if (value == "0") {
      morse_.clear();  // the sending stops
    } else {
      // "KY " and the text, padded with blanks to its 24 characters.
      std::string text = value.substr(1);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      // After an idle time keying starts now, but a character still sounding is first allowed to
      // end.
      if (morse_.empty()) characterEnds_ = std::max(characterEnds_, Clock::now());
      // Text beyond the free room is dropped: with 20 characters waiting, 4 more are taken.
      morse_ += text.substr(0, kMorseBufferSize - std::min(kMorseBufferSize, morse_.size()));
    }
  } else if (name == "AI") {
    if (value.empty()) answer = "AI0;";
  } else if (name == "PS") {
    if (value.empty()) answer = "PS1;";
  } else if (name == "DA") {
    if (value.empty()) answer = "DA0;";
  } else if (name == "FV") {
    answer = "FV1.04;";
  } else {
    answer = "?;";
  }
  // reply() locks the same mutex, which is not recursive, so holding it here would deadlock.
  lock.unlock();
  if (!answer.empty()) reply(answer);
}

// At 25 wpm a dot is 48 ms, a letter 480 ms and a blank 192 ms. A speed of 0 counts as 1, to avoid
// dividing by zero.
KenwoodRadio::Clock::duration KenwoodRadio::characterTime(char c) const {
  // A character of the word PARIS takes 10 dot lengths on average with its
  // gap, a blank the 4 that make a word's gap 7.
  const auto dot = std::chrono::microseconds(1'200'000 / std::max(1, keyerWpm_));
  return (c == ' ' ? 4 : 10) * dot;
}

void KenwoodRadio::keyDue() {
  const Clock::time_point now = Clock::now();
  // Characters are logged and leave the buffer as they begin, which is when the one before ended.
  // The loop catches up after a late round, and the times come from characterEnds_, not from the
  // clock: "E T" at 25 wpm is logged at 0, 480 and 672 ms.
  while (!morse_.empty() && now >= characterEnds_) {
    keyed_.push_back({characterEnds_, std::string(1, morse_.front())});
    characterEnds_ += characterTime(morse_.front());
    morse_.erase(0, 1);
  }
}

}  // namespace testing_support
