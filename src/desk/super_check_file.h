// The super check partial file of the run: read at the start, and read
// again when it changes on disk while kalmo runs (a fresh list fetched
// mid-contest). The file's stamp is looked at from the idle turn every
// kLookSeconds, never at a key. A changed file is taken once its stamp has
// stayed the same from one look to the next (a file still being written
// changes between them) and once it is whole: its stamp the same before and
// after the read, its bytes as many as the stamp says, its last line ended
// and at least one call in it. Otherwise the list in use stays, and the
// status line says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "desk/status_notice.h"
#include "platform/files.h"

namespace kalmo {

struct Logger;

struct SuperCheckPartialFile {
  static constexpr int64_t kLookSeconds = 5;

  std::string path;  // empty: no file in this run
  std::string name;  // as the status line names it
  // The stamp of the contents last taken or refused.
  std::optional<platform::FileStamp> taken;
  // A new stamp seen at the last look, waiting to stay the same.
  std::optional<platform::FileStamp> seen;
  int64_t nextLookSeconds = 0;
  StatusNotice notice;
};

// The file that scp.file names ("none": none), or else MASTER.SCP of the
// current directory when there is one, into the list. Returns its name.
std::string loadSuperCheckPartial(Logger& logger);

// From the idle turn, at nowSeconds (a steady clock): looks at the file
// when a look is due and takes it when it changed and is whole.
void rereadSuperCheckPartial(Logger& logger, int64_t nowSeconds);

}  // namespace kalmo
