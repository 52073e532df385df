/*
 * Copies records to and from their stored bytes, marks them wiped and tests what was read; dates
 * and times are tested for digits and length, not for range.
 */
#include "record/qso_record.h"

#include <algorithm>
#include <cctype>

#include "record/band_mode.h"

namespace kalmo {

bool QsoRecord::isWiped() const {
  return qsoNumber.length() == 4 && qsoNumber.str() == kWipeMarker;
}

void QsoRecord::wipe() {
  qsoNumber.set(kWipeMarker);
  points = 0;
}

std::string QsoRecord::toBytes() const {
  std::string s(kSize, '\0');
  std::memcpy(s.data(), this, kSize);
  return s;
}

QsoRecord QsoRecord::fromBytes(std::string_view bytes) {
  QsoRecord r;
  // Short input leaves the remaining bytes zero, so those fields read as empty; bytes past 58 are
  // ignored.
  std::memcpy(&r, bytes.data(), bytes.size() < kSize ? bytes.size() : kSize);
  return r;
}

namespace {

template <size_t N>
bool lengthFits(const ShortString<N>& s) {
  // The raw byte, since length() clamps and would hide the damage.
  return s.bytes[0] <= N;
}

bool digitsOfLength(std::string_view s, size_t length) {
  return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c));
         });
}

}  // namespace

bool carriesQso(const QsoRecord& r) {
  return digitsOfLength(r.qsoDate.str(), 6) && digitsOfLength(r.qsoTime.str(), 4) &&
         !r.call.empty();
}

// A wiped record still passes: wipe() leaves date, time, call and band alone, and of the number
// only the length is tested.
bool isWholeLogRecord(const QsoRecord& r) {
  return lengthFits(r.qsoNumber) && lengthFits(r.qsoDate) && lengthFits(r.qsoTime) &&
         lengthFits(r.band) && lengthFits(r.call) && lengthFits(r.rstSent) &&
         lengthFits(r.rstReceived) && lengthFits(r.numberReceived) && lengthFits(r.mode) &&
         lengthFits(r.newMultiplier) && carriesQso(r) && bandFromText(r.band.str()).has_value();
}

}  // namespace kalmo
