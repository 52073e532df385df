/*
 * Reads the label and sheet settings from the configuration into LabelOptions and throws
 * ConfigError, with a message for the operator, at the first value it cannot use. labelOptionsFrom
 * first settles the marks, then returns without a sheet if no sheet setting is present. Otherwise
 * chosenLayout supplies a named or a custom geometry, and the remaining settings are laid over it.
 * The layout has to come first, because the offsets are stored in it and the limit for skipped
 * places is taken from it.
 */
#include "labels/sheet_config.h"

#include <charconv>
#include <cmath>

namespace runoqsl {

namespace {

using platform::ConfigError;

constexpr std::string_view kSheetKey = "labels.sheet";
constexpr std::string_view kCustom = "custom";
constexpr std::string_view kCupsPrefix = "cups:";

// The keys of a sheet of one's own, with the field each sets.
struct GeometryKey {
  std::string_view name;
  double SheetLayout::*field;
};
// This table drives three loops: reading a custom sheet, refusing these keys beside a named sheet,
// and noticing that a sheet is configured at all. An entry added here takes part in all three.
constexpr GeometryKey kGeometryKeys[] = {
    {"labels.sheet.label-width", &SheetLayout::labelWidth},
    {"labels.sheet.label-height", &SheetLayout::labelHeight},
    {"labels.sheet.pitch-x", &SheetLayout::pitchX},
    {"labels.sheet.pitch-y", &SheetLayout::pitchY},
    {"labels.sheet.top", &SheetLayout::top},
    {"labels.sheet.left", &SheetLayout::left},
};
constexpr std::string_view kPageKey = "labels.sheet.page";
constexpr std::string_view kOffsetXKey = "labels.sheet.offset-x";
constexpr std::string_view kOffsetYKey = "labels.sheet.offset-y";
constexpr std::string_view kLayoutKey = "labels.sheet.layout";
constexpr std::string_view kQsosKey = "labels.sheet.qsos-per-label";
constexpr std::string_view kFontKey = "labels.sheet.font";
constexpr double kLargestOffset = 20;  // mm: a printer's feed, not another sheet
constexpr int kMostQsosPerLabel = 5;
constexpr std::string_view kColumnsKey = "labels.sheet.columns";
constexpr std::string_view kRowsKey = "labels.sheet.rows";

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// The default range admits 0, which a margin may be. A negative low marks a setting that can go
// either way, and only then does the message give the range.
double millimetres(std::string_view key, std::string_view text, double low = 0,
                   double high = 2000) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "63.5mm", " 63.5" and an empty value are refused.
  // std::from_chars also reads "inf" and "nan"; the finite test is needed because a NaN would pass
  // both range comparisons.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < low || value > high)
    throw ConfigError(std::string(key) + ": " + quoted(text) +
                      (low < 0 ? " is not a length in mm from " + std::to_string(int(low)) +
                                     " to " + std::to_string(int(high)) + " (such as -1.5)"
                               : " is not a length in mm (such as 63.5)"));
  return value;
}

int wholeNumber(std::string_view key, std::string_view text, int low, int high) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "3.0" stops at the point and is refused, and a number too large for an int sets ec.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw ConfigError(std::string(key) + ": " + quoted(text) + " is not a whole number from " +
                      std::to_string(low) + " to " + std::to_string(high));
  return value;
}

// "a4", "letter" or WIDTHxHEIGHT in mm.
void readPage(const platform::Config& config, SheetLayout& l) {
  // Names are matched exactly, in lower case: "A4" has no x in it either and ends in the error
  // below.
  std::string page = config.get(kPageKey).value_or("a4");
  if (page == "a4") {
    l.pageWidth = 210, l.pageHeight = 297;
  } else if (page == "letter") {
    l.pageWidth = 215.9, l.pageHeight = 279.4;
  } else {
    // Split at the first x: "210x297" gives 210 and 297, while "210x297x5" leaves "297x5" for the
    // height, which millimetres refuses.
    size_t x = page.find('x');
    if (x == std::string::npos)
      throw ConfigError(std::string(kPageKey) + ": " + quoted(page) +
                        " is neither a4, letter nor WIDTHxHEIGHT in mm (such as 210x297)");
    l.pageWidth = millimetres(kPageKey, std::string_view(page).substr(0, x));
    l.pageHeight = millimetres(kPageKey, std::string_view(page).substr(x + 1));
  }
}

// Works in a fixed order: page, required keys, given measures, then defaults, since each default
// is computed from values set before it.
SheetLayout customLayout(const platform::Config& config) {
  SheetLayout l;
  l.name = std::string(kCustom);
  readPage(config, l);
  // Checked before the columns and rows are dereferenced below, and so that a missing label size
  // is reported by its key.
  for (std::string_view key : {kColumnsKey, kRowsKey, std::string_view("labels.sheet.label-width"),
                               std::string_view("labels.sheet.label-height")})
    if (!config.get(key)) throw ConfigError(std::string(key) + " is needed for a custom sheet");
  l.columns = wholeNumber(kColumnsKey, *config.get(kColumnsKey), 1, 20);
  l.rows = wholeNumber(kRowsKey, *config.get(kRowsKey), 1, 50);
  for (const GeometryKey& k : kGeometryKeys)
    if (auto v = config.get(k.name)) l.*k.field = millimetres(k.name, *v);
  // Without a pitch the labels touch; without margins the grid is centred.
  if (!config.get("labels.sheet.pitch-x")) l.pitchX = l.labelWidth;
  if (!config.get("labels.sheet.pitch-y")) l.pitchY = l.labelHeight;
  // The grid spans one pitch fewer than it has columns, plus one label. On a4 with 3 columns,
  // pitch 66 and width 63.5, 210 - 132 - 63.5 leaves 14.5, so left is 7.25. pitchX must have its
  // default by now.
  if (!config.get("labels.sheet.left"))
    l.left = (l.pageWidth - (l.columns - 1) * l.pitchX - l.labelWidth) / 2;
  if (!config.get("labels.sheet.top"))
    l.top = (l.pageHeight - (l.rows - 1) * l.pitchY - l.labelHeight) / 2;
  // Runs once the defaults are in, so that computed margins are checked as well as given ones. An
  // empty text means no problem.
  if (std::string problem = sheetLayoutProblem(l); !problem.empty())
    throw ConfigError("the custom sheet (labels.sheet.*): " + problem);
  return l;
}

// Without labels.sheet the default named sheet is used, so a custom key such as
// labels.sheet.columns on its own is an error, not an implied custom sheet. The layout is returned
// by value, so the offsets the caller sets do not reach the table of named sheets.
SheetLayout chosenLayout(const platform::Config& config) {
  std::string name = config.get(kSheetKey).value_or(std::string(kDefaultSheetName));
  if (name == kCustom) return customLayout(config);
  const SheetLayout* named = findNamedSheetLayout(name);
  if (!named) {
    std::string names;
    // Each name brings its own ", ", and "custom" closes the list.
    for (const SheetLayout& l : namedSheetLayouts()) names += l.name + ", ";
    throw ConfigError(std::string(kSheetKey) + ": " + quoted(name) + " is none of " + names +
                      "custom");
  }
  // A named sheet has its own geometry: a custom key beside it is a mistake.
  std::vector<std::string_view> custom = {kPageKey, kColumnsKey, kRowsKey};
  // Offsets, layout, font, QSOs per label and skip are not in this list, as they go with named
  // sheets too.
  for (const GeometryKey& k : kGeometryKeys) custom.push_back(k.name);
  for (std::string_view key : custom)
    if (config.get(key))
      throw ConfigError(std::string(key) + " needs labels.sheet = custom (labels.sheet is " + name +
                        ")");
  return *named;
}

// printer.sheet: "file", "cups:QUEUE", or both separated by a comma.
void readDestinations(const platform::Config& config, SheetSetup& sheet) {
  std::string value = config.get("printer.sheet").value_or("file");
  size_t start = 0;
  // The <= lets an empty item after a final comma be seen: "file," is refused, and so is an empty
  // value. After the last item start is size + 1, which ends the loop.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    std::string item = value.substr(start, comma - start);
    // "file, cups:office" gives the items "file" and "cups:office", so the sheet goes to both. An
    // item of blanks alone becomes empty and is refused.
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    start = comma + 1;
    if (item == "file") {
      // Naming file twice changes nothing, whereas a second queue falls through to the error,
      // because queueName is already set.
      sheet.toFile = true;
    } else if (item.starts_with(kCupsPrefix) && item.size() > kCupsPrefix.size() &&
               sheet.queueName.empty()) {
      sheet.queueName = item.substr(kCupsPrefix.size());
    } else {
      throw ConfigError("printer.sheet: " + quoted(item) +
                        " is neither file nor one CUPS queue (cups:QUEUE); a sheet is a PDF "
                        "document, printed through the queue's driver");
    }
  }
}

}  // namespace

LabelOptions labelOptionsFrom(const platform::Config& config) {
  LabelOptions options;
  // "none" is the older name of "run".
  std::string marks = config.get("labels.marks").value_or("file");
  if (marks != "run" && marks != "none" && marks != "file")
    throw ConfigError("labels.marks: " + quoted(marks) + " is neither file nor run");
  // True when the setting is absent too, as the default is "file". This is settled before the
  // early return, so it holds without a sheet as well.
  options.keepMarks = marks == "file";

  // The presence of a key counts, not its value: labels.sheet.offset-x = 0 alone turns on sheet
  // output, with the default sheet and the file as destination.
  bool anyCustom = config.get(kPageKey) || config.get(kColumnsKey) || config.get(kRowsKey);
  for (std::string_view key : {kOffsetXKey, kOffsetYKey, kLayoutKey, kQsosKey, kFontKey})
    anyCustom = anyCustom || config.get(key);
  for (const GeometryKey& k : kGeometryKeys) anyCustom = anyCustom || config.get(k.name);
  if (!config.get(kSheetKey) && !config.get("printer.sheet") && !config.get("labels.sheet.skip") &&
      !anyCustom)
    return options;

  SheetSetup sheet;
  sheet.layout = chosenLayout(config);
  if (auto x = config.get(kOffsetXKey))
    sheet.layout.offsetX = millimetres(kOffsetXKey, *x, -kLargestOffset, kLargestOffset);
  if (auto y = config.get(kOffsetYKey))
    sheet.layout.offsetY = millimetres(kOffsetYKey, *y, -kLargestOffset, kLargestOffset);
  std::string layout = config.get(kLayoutKey).value_or("card");
  if (layout != "card" && layout != "lines")
    throw ConfigError(std::string(kLayoutKey) + ": " + quoted(layout) +
                      " is neither card nor lines");
  // Cards are the default once there is a sheet; "lines" has to be asked for.
  sheet.cards = layout == "card";
  if (auto n = config.get(kQsosKey))
    sheet.qsosPerLabel = wholeNumber(kQsosKey, *n, 1, kMostQsosPerLabel);
  if (auto font = config.get(kFontKey)) {
    // A key that is present but empty is an error; leaving it out keeps the font that SheetSetup
    // starts with.
    if (font->empty()) throw ConfigError(std::string(kFontKey) + " names no font");
    sheet.font = *font;
  }
  // The limit leaves at least one place for a label: a sheet of 24 places takes a skip of 0 to 23.
  if (auto skip = config.get("labels.sheet.skip"))
    sheet.skip = wholeNumber("labels.sheet.skip", *skip, 0, sheet.layout.places() - 1);
  readDestinations(config, sheet);
  options.sheet = std::move(sheet);
  return options;
}

}  // namespace runoqsl
