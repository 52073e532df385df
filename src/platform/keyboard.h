// The keyboard as the PC's BIOS gave it: one byte per read, an extended key
// as 0 followed by its IBM scan code.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// Scan codes of the extended keys the programs use (the byte after the 0).
namespace scan {
constexpr uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x85, kF12 = 0x86;
constexpr uint8_t kShiftF1 = 0x54, kShiftF10 = 0x5D;
constexpr uint8_t kCtrlF1 = 0x5E, kCtrlF10 = 0x67;
constexpr uint8_t kAltF1 = 0x68, kAltF10 = 0x71;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
constexpr uint8_t kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75, kCtrlPgDn = 0x76;
constexpr uint8_t kCtrlHome = 0x77, kCtrlPgUp = 0x84;
constexpr uint8_t kCtrlUp = 0x8D, kCtrlDown = 0x91;
constexpr uint8_t kAltQ = 0x10, kAltW = 0x11, kAltE = 0x12, kAltR = 0x13, kAltT = 0x14;
constexpr uint8_t kAltY = 0x15, kAltU = 0x16, kAltI = 0x17, kAltO = 0x18, kAltP = 0x19;
constexpr uint8_t kAltA = 0x1E, kAltS = 0x1F, kAltD = 0x20, kAltF = 0x21, kAltG = 0x22;
constexpr uint8_t kAltH = 0x23, kAltJ = 0x24, kAltK = 0x25, kAltL = 0x26;
constexpr uint8_t kAltZ = 0x2C, kAltX = 0x2D, kAltC = 0x2E, kAltV = 0x2F, kAltB = 0x30;
constexpr uint8_t kAltN = 0x31, kAltM = 0x32;
constexpr uint8_t kAlt1 = 0x78, kAlt0 = 0x81;  // Alt-1..Alt-9 are 78h..80h, Alt-0 81h
}  // namespace scan

// 16-bit key codes as readKeyCode gives them: a character 1..255, or
// 256 x scan code for an extended key.
constexpr uint16_t extendedKey(uint8_t scanCode) {
  return static_cast<uint16_t>(scanCode << 8);
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks until a byte is available. The screen is shown while waiting.
  virtual uint8_t readKey() = 0;
  virtual bool keyPending() = 0;
  // Safe from any thread, never blocks: the wait for a key now running (or
  // the next one) does the program's idle work at once instead of at its
  // next turn, for something another thread has brought.
  virtual void wake() = 0;
  // From the program's idle work, on the thread that reads keys: the next
  // turn of it comes no later than when, even with no key and no wake. Each
  // turn starts with none asked; the earliest asked in it counts.
  virtual void wakeBy(std::chrono::steady_clock::time_point when) = 0;
  // Whether the key read last came through an F12 form (the prefix for keys
  // a terminal keeps, then a key) rather than pressed as itself.
  virtual bool lastKeyByPrefix() const { return false; }
  // What the keyboard has to say about the keys, once, for the status line
  // ("F12 F12 - NOT FINISHED": a prefix whose key never came); empty for
  // nothing.
  virtual std::string takeKeyNotice() { return {}; }
};

}  // namespace platform
