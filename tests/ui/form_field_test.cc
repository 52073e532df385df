// The one-line form field driven by keys: what it takes, how the cursor
// moves, the keys that leave it and the typed flag.
#include "ui/form_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace ui {
namespace {

using testing_support::FakePlatform;

// One editing session: the field starts as initial, gets keys in order, and must end with text,
// exit and typed. GoogleTest builds the test's name from name, so it must be unique and made of
// letters and digits.
struct FieldCase {
  const char* name;
  std::string initial;
  int width;
  // Characters and key codes share this list, and the last entry must be a key that leaves the
  // field.
  std::vector<uint16_t> keys;
  std::string text;
  uint16_t exit;
  bool typed;
};

class FormFieldTest : public ::testing::TestWithParam<FieldCase> {
 protected:
  FakePlatform fake;
  // ui is built from parts of fake, so fake has to be declared before it.
  Ui ui{fake.screen, fake.keyboard, fake.clock};
};

TEST_P(FormFieldTest, KeysEditTheField) {
  const FieldCase& c = GetParam();
  // All keys are queued beforehand, because editFormField does not return until one of them leaves
  // the field.
  for (uint16_t k : c.keys) fake.keyboard.pushKey(k);
  fake.screen.setWindow(1, 1, 80, 25);
  std::string text = c.initial;
  bool typed = false;
  EXPECT_EQ(editFormField(ui, 10, 3, c.width, text, typed), c.exit);
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(typed, c.typed);
  // A key left over would mean that the field was left too early.
  EXPECT_EQ(fake.keyboard.remaining(), 0u);
}

using namespace key;
// The cursor starts on the first character, so 'j' turns "HELLO" into "JELLO". With "AB" in width
// 3, X and Y replace, Z is appended and W finds no room; a field that is already full refuses even
// the first X. Deleting alone leaves typed false. In the right-hand case the cursor stops behind
// "AB", where Del has nothing to remove.
INSTANTIATE_TEST_SUITE_P(
    Keys, FormFieldTest,
    ::testing::Values(
        FieldCase{
            "LettersInUpperCase", "", 14, {'s', 'm', '5', '/', 'p', kEnter}, "SM5/P", kEnter, true},
        FieldCase{
            "TypedCharactersReplaceFromTheStart", "HELLO", 14, {'j', kTab}, "JELLO", kTab, true},
        FieldCase{"ReplacedThenAppended", "AB", 3, {'X', 'Y', 'Z', 'W', kUp}, "XYZ", kUp, true},
        FieldCase{"FullFieldTakesNothing", "ABC", 3, {'X', kDown}, "ABC", kDown, false},
        FieldCase{
            "OtherCharactersAreNotTaken", "", 5, {'-', '.', '*', 0xE1, 1, kEsc}, "", kEsc, false},
        FieldCase{"BlankIsTaken", "", 5, {'A', ' ', 'B', kEnter}, "A B", kEnter, true},
        FieldCase{"DelRemovesTheCharacterAtTheCursor",
                  "ABC",
                  5,
                  {kRight, kDel, kEnter},
                  "AC",
                  kEnter,
                  false},
        FieldCase{"BackspaceRemovesTheLastAndMovesBehindIt",
                  "ABC",
                  5,
                  {kBackspace, 'X', kEnter},
                  "ABX",
                  kEnter,
                  true},
        FieldCase{"LeftStopsAtTheFirstCharacter",
                  "ABC",
                  5,
                  {kLeft, kLeft, 'X', kEnter},
                  "XBC",
                  kEnter,
                  true},
        FieldCase{"RightStopsAtTheFieldsEnd",
                  "AB",
                  3,
                  {kRight, kRight, kRight, kRight, kDel, kEnter},
                  "AB",
                  kEnter,
                  false},
        FieldCase{"OtherKeysDoNotLeave",
                  "",
                  5,
                  {kF1, kHome, kPgUp, kCtrlEnter, 'A', kEsc},
                  "A",
                  kEsc,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormFieldTest, AnEmptyFieldIsShownAsBlanksWithTheCursorAtItsStart) {
  fake.screen.setWindow(1, 1, 80, 25);
  // The x's fill columns 10 to 29; a field of width 14 must blank 10 to 23 and leave the last six.
  fake.screen.fillAt(10, 3, 20, 'x', 0x07);
  // The checks run in this hook to see the screen while the field waits for a key, not after it
  // has returned.
  fake.keyboard.beforeRead = [this] {
    EXPECT_EQ(fake.screen.rowText(3, 10, 29), std::string(14, ' ') + "xxxxxx");
    EXPECT_EQ(fake.screen.whereX(), 10);
    EXPECT_EQ(fake.screen.whereY(), 3);
  };
  fake.keyboard.pushKey(kEnter);
  std::string text;
  bool typed = false;
  editFormField(ui, 10, 3, 14, text, typed);
}

}  // namespace
}  // namespace ui
