/*
 * Turns a scan code into one bounded step of a keyer setting. One table pairs a key with both the
 * setting it reports and the change it makes, so the two public lookups cannot disagree. The
 * change and the new timing are made under a single hold of the keyer's lock, so a tick cannot see
 * a new ratio with the old element lengths.
 */
#include "keyer/adjust_keys.h"

#include <array>
#include <cmath>

#include "platform/keyboard.h"

namespace kalmo {

namespace {
namespace scan = platform::scan;

// The space factor is a real of the PC's six-byte format (a 40-bit
// significand): kept to that precision, its steps of 0.1 land where the
// operator's setup files expect them (from 1.0 down, just below 0.6).
double sixByteReal(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  int exponent = 0;
  const double significand = std::frexp(x, &exponent);
  // The significand, at least 0.5 and below 1 in size, is scaled by 2^40, rounded to a whole
  // number and scaled back.
  return std::ldexp(std::round(std::ldexp(significand, 40)), exponent - 40);
}

struct AdjustKey {
  uint8_t scanCode;
  KeyerSetting setting;
  void (*change)(KeyerState&);
};

constexpr std::array<AdjustKey, 8> kAdjustKeys{{
    {scan::kCtrlF1, KeyerSetting::kDotDashRatio,
     [](KeyerState& s) {
       // The ratio is divided by the speed to give the dash ticks: at 22 WPM, 600 gives 27 and one
       // step up, 625, gives 28.
       if (s.dotDashRatio < 1200) s.dotDashRatio += 25;
     }},
    {scan::kCtrlF1 + 1, KeyerSetting::kDotDashRatio,
     [](KeyerState& s) {
       if (s.dotDashRatio > 400) s.dotDashRatio -= 25;
     }},
    {scan::kCtrlF1 + 2, KeyerSetting::kDotSpaceRatio,
     [](KeyerState& s) {
       if (s.dotSpaceRatio < 1.5) s.dotSpaceRatio = sixByteReal(s.dotSpaceRatio + 0.1);
     }},
    {scan::kCtrlF1 + 3, KeyerSetting::kDotSpaceRatio,
     [](KeyerState& s) {
       if (s.dotSpaceRatio >= 0.6) s.dotSpaceRatio = sixByteReal(s.dotSpaceRatio - 0.1);
     }},
    {scan::kCtrlLeft, KeyerSetting::kSpeed,
     [](KeyerState& s) {
       if (s.cwSpeed > 10) s.cwSpeed -= 2;
     }},
    {scan::kCtrlRight, KeyerSetting::kSpeed,
     [](KeyerState& s) {
       if (s.cwSpeed < 44) s.cwSpeed += 2;
     }},
    {scan::kCtrlPgDn, KeyerSetting::kSpeed,
     [](KeyerState& s) { s.cwSpeed = s.cwSpeed < 20 ? 10 : s.cwSpeed - 10; }},
    {scan::kCtrlPgUp, KeyerSetting::kSpeed,
     [](KeyerState& s) { s.cwSpeed = s.cwSpeed > 34 ? 44 : s.cwSpeed + 10; }},
}};

const AdjustKey* findAdjustKey(uint8_t scanCode) {
  for (const AdjustKey& key : kAdjustKeys) {
    if (key.scanCode == scanCode) return &key;
  }
  return nullptr;
}
}  // namespace

KeyerSetting adjustedSetting(uint8_t scanCode) {
  const AdjustKey* key = findAdjustKey(scanCode);
  return key != nullptr ? key->setting : KeyerSetting::kNone;
}

KeyerState adjustKeyer(Keyer& keyer, uint8_t scanCode) {
  Keyer::TicksHeld held(keyer);
  if (const AdjustKey* key = findAdjustKey(scanCode)) key->change(*held);
  // This must follow the change, because the new timing is worked out from the ratios just stored.
  keyer.setSpeedHeld(held->cwSpeed);
  return *held;
}

}  // namespace kalmo
