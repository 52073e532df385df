// The Cabrillo reader of the trustedqsl library, which
// scripts/check-outputs-external installs, opened at run time for tests that
// read back the logger's Cabrillo entries.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/command.h"

namespace testing_support {

// The exit status of the helper script when it cannot install a reader here.
constexpr int kCannotInstallReader = 77;

// Runs scripts/check-outputs-external with arguments.
CommandResult runOutputsHelper(const std::string& arguments);

// The few entry points of the library's Cabrillo reader.
class CabrilloReader {
 public:
  struct Field {
    char name[65];
    char value[41];
  };
  static constexpr int kEndOfFile = 1, kEndOfRecord = 6, kHf = 0;

  explicit CabrilloReader(const std::string& library);
  ~CabrilloReader();
  CabrilloReader(const CabrilloReader&) = delete;
  CabrilloReader& operator=(const CabrilloReader&) = delete;
  bool usable() const { return init && setMapEntry && begin && contest && field && line && end; }
  std::string error() const;

  int (*init)() = nullptr;
  int (*setMapEntry)(const char*, int, int) = nullptr;
  int (*begin)(void**, const char*) = nullptr;
  int (*contest)(void*, char*, int) = nullptr;
  int (*field)(void*, Field*, int*) = nullptr;
  int (*line)(void*, int*) = nullptr;
  int (*end)(void**) = nullptr;

 private:
  void* handle_ = nullptr;
};

// The reader set up for the SAC entries, its files kept in directory; null
// after a failure, or with why in cannotInstall where it cannot be installed.
std::unique_ptr<CabrilloReader> sacCabrilloReader(const std::string& directory,
                                                  std::string& cannotInstall);

struct ReadCabrillo {
  std::string contest;
  std::vector<std::map<std::string, std::string>> qsos;  // each with its "LINE"
};

// Reads a Cabrillo file through the library, field by field.
ReadCabrillo readCabrillo(CabrilloReader& reader, const std::string& file);

}  // namespace testing_support
