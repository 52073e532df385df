// The QSO record: 58 bytes, the same in memory and in the log file, the one
// format the logger and the label printer share. Text fields are short
// strings: a length byte followed by up to N characters (code page 437).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kalmo {

// A length-prefixed string of at most N characters in N + 1 bytes. Bytes
// after the text are kept as they are (a shortened field keeps old bytes) but
// never read. A length byte above N, from a damaged file, reads as N.
template <size_t N>
struct ShortString {
  std::array<uint8_t, N + 1> bytes{};

  size_t length() const { return bytes[0] > N ? N : bytes[0]; }
  std::string str() const {
    return std::string(reinterpret_cast<const char*>(&bytes[1]), length());
  }
  void set(std::string_view s) {
    size_t n = s.size() > N ? N : s.size();
    bytes[0] = static_cast<uint8_t>(n);
    std::memcpy(&bytes[1], s.data(), n);
  }
  ShortString& operator=(std::string_view s) {
    set(s);
    return *this;
  }
  bool operator==(std::string_view s) const { return str() == s; }
  bool empty() const { return length() == 0; }
};

struct QsoRecord {
  ShortString<4> qsoNumber;       // offset 0
  ShortString<6> qsoDate;         // 5: DDMMYY
  ShortString<4> qsoTime;         // 12: HHMM
  ShortString<3> band;            // 17
  ShortString<14> call;           // 21
  ShortString<3> rstSent;         // 36
  ShortString<3> rstReceived;     // 40
  ShortString<4> numberReceived;  // 44
  ShortString<3> mode;            // 49
  ShortString<3> newMultiplier;   // 53
  uint8_t points = 0;             // 57

  static constexpr size_t kSize = 58;

  bool isWiped() const;
  void wipe();  // the number becomes the wipe marker, the points 0

  // The record's 58 bytes as stored, and back. fromBytes takes exactly kSize
  // bytes; the length bytes are kept as read and clamped on every read.
  std::string toBytes() const;
  static QsoRecord fromBytes(std::string_view bytes);
};
static_assert(sizeof(QsoRecord) == QsoRecord::kSize, "QsoRecord must be 58 bytes");

// Whether a record carries a QSO: a date DDMMYY and a time HHMM of digits,
// a call (what a label needs of it).
bool carriesQso(const QsoRecord& record);

// Whether a record of the log file is one the entry wrote: each text's length
// byte within its field, it carries a QSO, and its band is one of the band
// texts.
bool isWholeLogRecord(const QsoRecord& record);

// The century of a QSO's stored two-digit year (DDMMYY): above 90 is 19xx, the
// others 20xx. A date typed into the GMT window has a rule of its own.
constexpr int storedCentury(int twoDigitYear) {
  return twoDigitYear > 90 ? 1900 : 2000;
}

// The four FEh bytes a wiped QSO carries as its number.
inline constexpr std::string_view kWipeMarker = "\xFE\xFE\xFE\xFE";

}  // namespace kalmo
