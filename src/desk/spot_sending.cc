/*
 * Builds a cluster line from the typed call and the radio's frequency. Call, frequency and source
 * are checked in turn before the comment window opens, and each refusal ends on the status line.
 * The window is closed and the log window selected again before any outcome is shown.
 */
#include "desk/spot_sending.h"

#include <optional>
#include <string>

#include "desk/commands.h"
#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "spots/band_map_messages.h"

namespace kalmo {
namespace {

constexpr int kX1 = 20, kY1 = 11, kX2 = 60, kY2 = 13;
constexpr size_t kMaxCommentLength = 30;
constexpr uint8_t kTitleAttr = 0x0B, kFrameAttr = 0x0B;

}  // namespace

void sendSpot(Logger& logger, std::string_view typed) {
  const std::string call = tuneCall(typed);
  if (call.empty()) {
    showStatusLine(logger, kStatusRow, "SPOTS: NO CALL TO SPOT");
    return;
  }
  const std::optional<int64_t> hz =
      logger.platform.rig ? logger.platform.rig->state().frequencyHz : std::nullopt;
  if (!hz || !bandOfFrequency(*hz)) {
    showStatusLine(logger, kStatusRow, "SPOTS: NO RADIO FREQUENCY TO SPOT");
    return;
  }
  // A source need not be logged in, so sendToCluster below can still find no cluster.
  if (!logger.bandMap.hasSources()) {
    showStatusLine(logger, kStatusRow, "SPOTS: NO CLUSTER CONNECTED");
    return;
  }
  // The frequency is fixed here: tuning the radio while the comment is typed changes neither the
  // title nor the line sent.
  const std::string spot = "DX " + kilohertzText(*hz) + " " + call;
  logger.ui.openWindow(kX1, kY1, kX2, kY2, " " + spot + " ", kTitleAttr, kFrameAttr);
  logger.platform.screen.writeAt(2, 1, "COMMENT:", 0x07);
  std::string mode(modeText(logger.desk.currentMode));
  mode.erase(mode.find_last_not_of(' ') + 1);
  std::string typedComment = logger.ui.editLine(11, 1, static_cast<int>(kMaxCommentLength), mode);
  // The cluster takes plain ASCII; a byte beyond it is left out.
  std::string comment;
  for (char c : typedComment)
    if (c >= 0x20 && c < 0x7F) comment += c;
  logger.ui.closeWindow();
  selectLogWindow(logger);
  // Cut after the filter, which can leave new blanks at the end. With blanks alone the search
  // gives npos, npos + 1 wraps to 0 and the whole text goes.
  comment.erase(comment.find_last_not_of(' ') + 1);
  if (comment.empty()) {
    showStatusLine(logger, kStatusRow, "SPOTS: NOTHING SENT");
    return;
  }
  const std::string line = spot + " " + comment;
  if (const std::optional<std::string> cluster = logger.bandMap.sendToCluster(line))
    showStatusLine(logger, kStatusRow, "SPOTS: " + call + " SENT TO " + *cluster);
  else
    showStatusLine(logger, kStatusRow, "SPOTS: NO CLUSTER CONNECTED");
}

}  // namespace kalmo
