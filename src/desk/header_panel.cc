/*
 * Draws the red header and the small cyan areas, either whole or one value at a time. All drawing
 * goes through drawThenBackToLog, which returns to the log window and the old cursor place so that
 * entry can go on. The single-value functions write over the text showHeaderPanel left, without
 * clearing it, so their columns must match its labels and their texts carry blanks to cover longer
 * old values.
 */
#include "desk/header_panel.h"

#include <cmath>

#include "desk/entry_screen.h"
#include "desk/logger.h"
#include "desk/rig_follower.h"
#include "desk/station_sync.h"
#include "outputs/output_text.h"
#include "record/band_mode.h"
#include "text/strings.h"

namespace kalmo {

namespace {

constexpr uint8_t kCyanAreaAttr = 0x3F;  // white on cyan
// The labels on the left are 14 characters wide and those on the right 13, so the values start at
// columns 5 + 14 = 19 and 33 + 13 = 46. The single-value functions below use these two numbers
// directly; a changed label or column must change them too.
constexpr int kLeftColumn = 5, kRightColumn = 33;
constexpr int kPriorityColumn = 29, kPriorityLine = 3;
constexpr platform::Rect kCyanFoot{62, 24, 80, 25};

// On the cyan area's last row, inside the text window of that area.
void writeRigState(const Logger& logger, platform::Screen& screen) {
  screen.gotoXY(2, 2);
  // The padding wipes a longer earlier state. Columns 2 to 18 are filled, which leaves the last
  // column of the 19-column window free.
  screen.write(text::paddedRight(rigStateText(logger), 17));
}

// Runs draw with the text window and attribute it sets, then makes the log
// window current again with the cursor back at its place.
template <typename Draw>
void drawThenBackToLog(Logger& logger, Draw draw) {
  platform::Screen& screen = logger.platform.screen;
  // The position counts within the current window, so the log window must be current on entry;
  // otherwise the cursor comes back to the wrong place.
  const int x = screen.whereX(), y = screen.whereY();
  draw(screen);
  selectLogWindow(logger);
  screen.gotoXY(x, y);
}

void clearArea(platform::Screen& screen, const platform::Rect& area, uint8_t attr) {
  screen.setWindow(area);
  // Set before clrScr, so that the cleared cells take this colour.
  screen.setAttr(attr);
  screen.clrScr();
}

void writeLine(platform::Screen& screen, int column, int line, std::string_view text) {
  screen.gotoXY(column, line);
  screen.write(text);
}

std::string onOff(bool on) {
  // The blank after ON makes both texts three wide, so that ON fully covers an earlier OFF.
  return on ? "ON " : "OFF";
}

std::string keyerPriorityText(const Logger& logger) {
  switch (logger.platform.ticks->priority()) {
    case platform::TickPriority::kRealTime:
      return " KEYER: REAL-TIME ";
    case platform::TickPriority::kNormal:
      return " KEYER: NORMAL PRIORITY ";
    case platform::TickPriority::kNotRunning:
      break;
  }
  return {};
}

}  // namespace

long loopDelaySeconds(int32_t cqLoopDelay) {
  // 44 ticks give 2.44 and show as 2; 45 give 2.5 and show as 3.
  return std::lround(static_cast<double>(cqLoopDelay) / 18.0);  // halves away from zero
}

void showHeaderPanel(Logger& logger, std::string_view portName, std::string_view setupName) {
  // One snapshot serves the whole panel, so tone, speed, abbreviation and loop belong to the same
  // moment.
  const KeyerState keyer = logger.keyer.snapshot();
  const ContestParameters& params = logger.params;
  drawThenBackToLog(logger, [&](platform::Screen& screen) {
    clearArea(screen, {62, 1, 80, 1}, kCyanAreaAttr);
    screen.write(" TIME -");
    clearArea(screen, kCyanFoot, kCyanAreaAttr);
    screen.write("   Alt-H   HELP");
    writeRigState(logger, screen);

    clearArea(screen, kHeaderPanel, kHeaderAttr);
    logger.ui.drawDoubleBox(5, 1, 54, 3, 15);
    writeLine(screen, 9, 2, "TARVO ver " + std::string(kVersionText));
    // Written after the box, whose lower line it partly replaces; drawn earlier, it would be
    // overwritten by the box.
    writeLine(screen, kPriorityColumn, kPriorityLine, keyerPriorityText(logger));
    if (logger.station.active()) writeLine(screen, 30, 2, linkStateText(logger));

    writeLine(screen, kLeftColumn, 4, "F I L E   :   " + text::upperCase(logger.contestName));
    writeLine(screen, kLeftColumn, 5,
              "C A L L   :   " + params.stationCall +
                  (params.location == Location::kEurope ? " (EU) " : " (DX) "));
    writeLine(screen, kLeftColumn, 6,
              "CW ACCEL. :   " + std::to_string(params.cwAccelSpeed) + " WPM");
    // Longer names are cut to four characters, shorter ones are taken whole; the setup name below
    // is cut to twelve in the same way.
    writeLine(screen, kLeftColumn, 7, "PORT CW   :   " + std::string(portName.substr(0, 4)));
    writeLine(screen, kLeftColumn, 8,
              "S E T U P :   " + std::string(setupName.substr(0, 12)) + "    ");

    writeLine(screen, kRightColumn, 4, "CATEGORY  :  " + params.category);
    writeLine(screen, kRightColumn, 5, "CW TONE   :  " + std::to_string(keyer.cwToneHz) + " Hz");
    writeLine(screen, kRightColumn, 6, "SPEED     :  " + std::to_string(keyer.cwSpeed) + " WPM");
    writeLine(screen, kRightColumn, 7, "CW ABBREV :  " + onOff(keyer.cwAbbrev));
    writeLine(
        screen, kRightColumn, 8,
        "F1 LOOP   :  " +
            (keyer.cqLoopOn ? "ON " + std::to_string(loopDelaySeconds(keyer.cqLoopDelay)) + " sec."
                            : std::string("OFF")));
  });
}

void showHeaderValue(Logger& logger, int column, int line, std::string_view text) {
  drawThenBackToLog(logger, [&](platform::Screen& screen) {
    screen.setWindow(kHeaderPanel);
    screen.setAttr(kHeaderAttr);
    screen.writeAt(column, line, text, kHeaderAttr);
  });
}

void showRigState(Logger& logger) {
  drawThenBackToLog(logger, [&](platform::Screen& screen) {
    // The window is set but not cleared, so the help hint on the row above stays.
    screen.setWindow(kCyanFoot);
    screen.setAttr(kCyanAreaAttr);
    writeRigState(logger, screen);
  });
}

void showToneValue(Logger& logger) {
  const KeyerState keyer = logger.keyer.snapshot();
  showHeaderValue(logger, 46, 5,
                  keyer.sidetoneOn ? std::to_string(keyer.cwToneHz) + " Hz  " : "OFF   ");
}

void showAccelValue(Logger& logger) {
  // The last blank matters when the value loses a digit: "9 WPM " covers all of "10 WPM".
  showHeaderValue(logger, 19, 6, std::to_string(logger.params.cwAccelSpeed) + " WPM ");
}

void showPortValue(Logger& logger, std::string_view portText) {
  showHeaderValue(logger, 19, 7, portText);
}

void showAbbrevValue(Logger& logger) {
  showHeaderValue(logger, 46, 7, onOff(logger.keyer.snapshot().cwAbbrev));
}

void showLoopValue(Logger& logger) {
  const KeyerState keyer = logger.keyer.snapshot();
  // OFF is padded to ten characters, the length of "ON 10 sec." as the whole panel writes it.
  showHeaderValue(logger, 46, 8,
                  keyer.cqLoopOn
                      ? "ON " + std::to_string(loopDelaySeconds(keyer.cqLoopDelay)) + " sec"
                      : "OFF       ");
}

void showKeyerPriority(Logger& logger) {
  showHeaderValue(logger, kPriorityColumn, kPriorityLine, keyerPriorityText(logger));
}

void showSpeedValue(Logger& logger) {
  // Only the number and one blank are written; the WPM after them stays from the whole panel.
  showHeaderValue(logger, 46, 6, std::to_string(logger.keyer.snapshot().cwSpeed) + " ");
}

}  // namespace kalmo
