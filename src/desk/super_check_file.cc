#include "desk/super_check_file.h"

#include <chrono>
#include <string_view>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "platform/runtime_error.h"

namespace kalmo {
namespace {

constexpr std::string_view kSuperCheckPartialName = "MASTER.SCP";

// Says text on the status line without moving the operator's cursor;
// nothing is written over an open window.
void tell(Logger& logger, const std::string& text) {
  if (logger.ui.openWindowCount() > 0 || !logger.contestLoaded) return;
  platform::Screen& screen = logger.platform.screen;
  const int x = screen.whereX(), y = screen.whereY();
  const uint8_t attr = screen.attr();
  const platform::Rect window = screen.window();
  logger.superCheckPartialFile.notice.show(logger, text);
  screen.setWindow(window);
  screen.setAttr(attr);
  screen.gotoXY(x, y);
}

// The list of text, when text is a whole file of calls.
std::optional<SuperCheckPartial> wholeList(std::string_view text) {
  if (text.empty() || text.back() != '\n') return std::nullopt;
  SuperCheckPartial list = SuperCheckPartial::parse(text);
  if (list.empty()) return std::nullopt;
  return list;
}

}  // namespace

std::string loadSuperCheckPartial(Logger& logger) {
  SuperCheckPartialFile& file = logger.superCheckPartialFile;
  std::string path = logger.superCheckPartialSetting;
  if (path == "none") return {};
  if (path.empty()) {
    if (!platform::files::exists(logger.platform.files, kSuperCheckPartialName)) return {};
    path = platform::files::resolve(logger.platform.files, kSuperCheckPartialName);
  }
  file.taken = logger.platform.files.stamp(path);
  logger.superCheckPartial =
      SuperCheckPartial::parse(platform::files::readAll(logger.platform.files, path));
  file.path = path;
  file.name = path.substr(path.rfind('/') + 1);
  return file.name;
}

void rereadSuperCheckPartial(Logger& logger, int64_t nowSeconds) {
  SuperCheckPartialFile& file = logger.superCheckPartialFile;
  if (file.path.empty()) return;
  const bool due = nowSeconds >= file.nextLookSeconds;
  if (due) file.nextLookSeconds = nowSeconds + SuperCheckPartialFile::kLookSeconds;
  // The next look comes on time also while nothing else wakes the key wait.
  logger.platform.keyboard.wakeBy(
      std::chrono::steady_clock::time_point(std::chrono::seconds(file.nextLookSeconds)));
  if (!due) return;
  platform::Files& files = logger.platform.files;
  const std::optional<platform::FileStamp> now = files.stamp(file.path);
  // Gone (being replaced, say): the list stays, and a file that comes back is new.
  if (!now || now == file.taken) {
    file.seen.reset();
    return;
  }
  if (now != file.seen) {
    file.seen = now;
    return;
  }
  std::string text;
  try {
    text = platform::files::readAll(files, file.path);
  } catch (const platform::RuntimeError&) {
    file.taken = now;
    tell(logger, file.name + ": cannot be read - the old list kept");
    return;
  }
  if (files.stamp(file.path) != now || text.size() != now->size) {
    file.seen.reset();  // changed while read: looked at again
    return;
  }
  file.taken = now;
  file.seen.reset();
  std::optional<SuperCheckPartial> list = wholeList(text);
  if (!list) {
    tell(logger, file.name + ": not whole - the old list kept");
    return;
  }
  logger.superCheckPartial = std::move(*list);
  const size_t skipped = logger.superCheckPartial.skippedLines();
  tell(logger, file.name + ": " + std::to_string(logger.superCheckPartial.size()) +
                   " calls read again" +
                   (skipped > 0 ? ", " + std::to_string(skipped) + " skipped" : ""));
}

}  // namespace kalmo
