/*
 * Loads a Cabrillo parser from a shared library and drives it to turn an entry file into a contest
 * name and one field map per contact. sacCabrilloReader() has the helper script supply the
 * library's path, then opens, checks and initialises it. readCabrillo() takes a file through
 * begin, contest, field, line and end, and relies on that set-up having succeeded.
 */
#include "support/cabrillo_reader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

CommandResult runOutputsHelper(const std::string& arguments) {
  return runCommand(std::string(KALMO_SOURCE_DIR) + "/scripts/check-outputs-external " + arguments);
}

CabrilloReader::CabrilloReader(const std::string& library) {
  // RTLD_NOW resolves the library's symbols at once, so a missing dependency fails here and not in
  // a later call. After a failure the function pointers stay null, as does one whose name dlsym()
  // does not find; usable() catches both.
  handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return;
  init = reinterpret_cast<int (*)()>(dlsym(handle_, "tqsl_init"));
  setMapEntry =
      reinterpret_cast<int (*)(const char*, int, int)>(dlsym(handle_, "tqsl_setCabrilloMapEntry"));
  begin = reinterpret_cast<int (*)(void**, const char*)>(dlsym(handle_, "tqsl_beginCabrillo"));
  contest = reinterpret_cast<int (*)(void*, char*, int)>(dlsym(handle_, "tqsl_getCabrilloContest"));
  field = reinterpret_cast<int (*)(void*, Field*, int*)>(dlsym(handle_, "tqsl_getCabrilloField"));
  line = reinterpret_cast<int (*)(void*, int*)>(dlsym(handle_, "tqsl_getCabrilloLine"));
  end = reinterpret_cast<int (*)(void**)>(dlsym(handle_, "tqsl_endCabrillo"));
}

CabrilloReader::~CabrilloReader() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::string CabrilloReader::error() const {
  return handle_ == nullptr ? dlerror() : "an entry point is missing";
}

std::unique_ptr<CabrilloReader> sacCabrilloReader(const std::string& directory,
                                                  std::string& cannotInstall) {
  CommandResult r = runOutputsHelper("trustedqsl");
  // This one status goes back as text and fails no test, leaving the caller to decide; other
  // nonzero statuses are recorded as failures below.
  if (r.status == kCannotInstallReader) {
    cannotInstall = r.err.empty() ? "the reader cannot be installed" : r.err;
    return nullptr;
  }
  EXPECT_EQ(r.status, 0) << r.err;
  if (r.status != 0) return nullptr;
  // The path is the first line printed; without a newline, find() gives npos and the whole output
  // is taken.
  auto reader = std::make_unique<CabrilloReader>(r.out.substr(0, r.out.find('\n')));
  EXPECT_TRUE(reader->usable()) << reader->error();
  if (!reader->usable()) return nullptr;
  // The library keeps its own files under TQSLDIR.
  setenv("TQSLDIR", directory.c_str(), 1);
  EXPECT_EQ(reader->init(), 0);
  // The contest is not in the library's list: the worked call is field 8
  // (QSO:, frequency, mode, date, time, own call, report, number, call).
  for (const char* contest : {"SAC-CW", "SAC-SSB"})
    EXPECT_EQ(reader->setMapEntry(contest, 8, CabrilloReader::kHf), 0);
  return reader;
}

ReadCabrillo readCabrillo(CabrilloReader& reader, const std::string& file) {
  ReadCabrillo result;
  void* cab = nullptr;
  EXPECT_EQ(reader.begin(&cab, file.c_str()), 0) << "the reader does not open " << file;
  // Without a handle there is nothing to read or to end.
  if (cab == nullptr) return result;
  char contest[64] = {};
  EXPECT_EQ(reader.contest(cab, contest, sizeof contest), 0);
  result.contest = contest;
  std::map<std::string, std::string> qso;
  for (;;) {
    CabrilloReader::Field f{};
    int error = 0;
    if (reader.field(cab, &f, &error) != 0) {
      ADD_FAILURE() << "the reader stops in " << file << " with error " << error;
      break;
    }
    if (error == CabrilloReader::kEndOfFile) break;
    qso[f.name] = f.value;
    // The status comes together with the record's last field, so that field is stored before the
    // map is closed. Clearing the map keeps a value from carrying over into a contact that lacks
    // the field.
    if (error == CabrilloReader::kEndOfRecord) {
      int number = 0;
      reader.line(cab, &number);
      qso["LINE"] = std::to_string(number);
      result.qsos.push_back(qso);
      qso.clear();
    }
  }
  reader.end(&cab);
  return result;
}

}  // namespace testing_support
