/*
 * Marks a record as wiped and copies records byte for byte to and from their stored form, with no
 * conversion of fields.
 */
#include "record/qso_record.h"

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
  // Shorter input leaves the remaining bytes zero.
  std::memcpy(&r, bytes.data(), bytes.size() < kSize ? bytes.size() : kSize);
  return r;
}

}  // namespace kalmo
