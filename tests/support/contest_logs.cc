/*
 * Builds the contest logs that output tests work on, from an empty one to one full of multipliers,
 * and fetches the text written and the golden text to compare. The fill functions put station,
 * contacts, worked multipliers, totals and the fake clock's time straight into a LogFixture.
 * Nothing is scored here, so the totals must be changed by hand along with the contacts.
 */
#include "support/contest_logs.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace testing_support {

LogFixture::LogFixture() {
  log.logCapacity = 100;
  // With 101 elements, index 100 is valid too.
  log.records.resize(101);
  scoring.clearCounters();
}

void LogFixture::add(const Qso& q) {
  log[log.nextFreeIndex++] = qsoRecord(q);
}

void LogFixture::addWorkedMult(kalmo::Band band, std::string_view mult) {
  // The result is used directly as the new entry's index, so earlier multipliers of the band must
  // already be stored when the next is added.
  int slot = scoring.filledMultSlots(band);
  scoring.workedMults[kalmo::bandNumber(band)][slot] = std::string(mult);
}

void LogFixture::setTotals(int points, int mults) {
  stats.totalPoints = points;
  stats.totalMults = mults;
}

std::string LogFixture::written(std::string_view extension) {
  return platform::files::readAll(fake.files, contestName + std::string(extension));
}

std::string LogFixture::todayDdmmyy() {
  const platform::DateTime now = fake.clock.now();
  char text[7];
  // The remainders keep each part to two digits, so six digits and the terminator fill the 7
  // bytes: 16 March 2005 gives "160305".
  std::snprintf(text, sizeof text, "%02d%02d%02d", now.day % 100, now.month % 100, now.year % 100);
  return text;
}

std::string LogFixture::golden(std::string_view name) {
  // A file that cannot be opened gives an empty string, not an error.
  std::ifstream in(std::string(KALMO_SOURCE_DIR) + "/tests/outputs/golden/" + std::string(name),
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

void setStation(LogFixture& f, std::string_view contest, const kalmo::ContestParameters& p) {
  f.contestName = contest;
  f.params = p;
}

kalmo::ContestParameters station(std::string_view call, std::string_view mode,
                                 std::string_view name, std::string_view home,
                                 std::string_view portable, std::string_view category) {
  kalmo::ContestParameters p;
  p.stationCall = call;
  p.modeText = mode;
  p.operatorName = name;
  p.homeAddress = home;
  p.portableAddress = portable;
  p.category = category;
  return p;
}

void longLogParameters(LogFixture& f) {
  setStation(f, "LONG", station("G4ABC", "CW ", "JOHN SMITH", "LONDON", "", "SINGLE-SINGLE"));
  f.fake.clock.set({2026, 1, 2, 18, 0, 0, 0});
}

std::string numbered(const char* format, int k) {
  char text[16];
  std::snprintf(text, sizeof text, format, k);
  return text;
}

}  // namespace

// The contacts differ in shape: reports with and without padding, a blank inside a call, a call
// that fills all 14 characters, a four-digit received number, a wiped contact and years on both
// sides of 2000.
void fillSmallLog(LogFixture& f) {
  setStation(f, "SAC05", station("DL1ABC", "CW ", "HANS MEIER", "BERLIN", "", "SINGLE-SINGLE"));
  f.add({"   1", "150305", "1200", "160", "OH1AA", "599", "599", "001", "CW ", "OH1", 3});
  f.add({"   2", "150305", "1201", "80 ", "SM 5AB", "59 ", "59", "002", "SSB", "SM5", 3});
  f.add({"   3", "150305", "1202", "40 ", "LA9XYZ", "599", "579", "123", "CW ", "LA9", 3});
  f.add({kalmo::kWipeMarker, "150305", "1203", "20 ", "OZ1ABC", "599", "599", "045", "CW ", "", 0});
  f.add({"   5", "311299", "2359", "15 ", "OH9ABCDEFGHIJK", "599", "599", "1234", "CW ", "OH9", 3});
  f.add({"1000", "010190", "0005", "10 ", "OH0Z", "59", "59 ", "999", "SSB", "OH0", 1});
  f.addWorkedMult(kalmo::Band::k160, "OH1");
  f.addWorkedMult(kalmo::Band::k80, "SM5");
  f.addWorkedMult(kalmo::Band::k40, "LA9");
  f.addWorkedMult(kalmo::Band::k15, "OH9");
  f.addWorkedMult(kalmo::Band::k10, "OH0");
  // 3 + 3 + 3 + 0 + 3 + 1 = 13 points; the wiped contact adds neither points nor a multiplier.
  f.setTotals(13, 5);
  f.fake.clock.set({2005, 3, 16, 9, 30, 0, 0});
}

void giveSmallLogFrequencies(LogFixture& f) {
  // The places follow bandNumber(), so 1832999 belongs to 160 m, and 10 m has 0 although the log
  // holds a contact there. 1832999 is 1 Hz short of a whole kilohertz, where rounding and cutting
  // differ.
  f.frequenciesHz = {0, 1832999, 3799000, 7012300, 14012000, 21050500, 0};
}

kalmo::LogPrintDetails smallLogDetails() {
  return {"IC-7300", 100, "DIPOLE 20M", "DL1ABC", "BCC", "ROOKIE", 30};
}

void fillEmptyLog(LogFixture& f) {
  setStation(f, "EMPTY",
             station("G4ABC", "SSB", "JOHN SMITH", "LONDON", "CAMBRIDGE", "MULTI-SINGLE"));
  f.fake.clock.set({2026, 1, 1, 0, 0, 5, 0});
}

kalmo::LogPrintDetails emptyLogDetails() {
  return {"", 5, "", "", "", "", 30};
}

void fillLongLog(LogFixture& f, int n) {
  longLogParameters(f);
  for (int k = 1; k <= n; ++k) {
    // For k = 7 these are "   7", "1007", "OH1A07" and "007". Each contact is worth one point and
    // no multiplier, which makes the totals n and 0.
    std::string number = numbered("%4d", k), time = numbered("%04d", 1000 + k);
    std::string call = numbered("OH1A%02d", k), received = numbered("%03d", k);
    f.add({number, "010126", time, "20 ", call, "599", "599", received, "CW ", "", 1});
  }
  f.setTotals(n, 0);
}

void fillManyMultsLog(LogFixture& f) {
  longLogParameters(f);
  int k = 0;
  auto addMult = [&](kalmo::Band band, std::string_view prefix, int digit,
                     std::string_view suffix) {
    // The count runs on across the loops below, so numbers and times do not start again with a new
    // band: the 16th contact is LA0BB on 80 m at 1216.
    ++k;
    std::string mult = std::string(prefix) + std::to_string(digit);
    std::string number = numbered("%4d", k), time = numbered("%04d", 1200 + k);
    std::string received = numbered("%03d", k), call = mult + std::string(suffix);
    f.add({number, "020126", time, kalmo::bandText(band), call, "599", "599", received, "CW ", mult,
           3});
    f.addWorkedMult(band, mult);
  };
  for (int d = 0; d < 10; ++d) addMult(kalmo::Band::k40, "OH", d, "AA");
  for (int d = 0; d < 5; ++d) addMult(kalmo::Band::k40, "SM", d, "AA");
  for (int d = 0; d < 10; ++d) addMult(kalmo::Band::k80, "LA", d, "BB");
  for (int d = 0; d < 4; ++d) addMult(kalmo::Band::k80, "OZ", d, "BB");
  // 10 + 5 multipliers on 40 m and 10 + 4 on 80 m make 29, and 29 contacts at 3 points make 87.
  f.setTotals(87, 29);
}

kalmo::LogPrintDetails longLogDetails(int linesPerPage) {
  // The cast keeps the low eight bits only, so linesPerPage has to lie within 0 to 255.
  return {"FT-1000", 400, "YAGI", "G4ABC", "", "", static_cast<uint8_t>(linesPerPage)};
}

}  // namespace testing_support
