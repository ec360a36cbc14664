/*
 * Checks the single translation steps from terminal input to form events, without any byte
 * decoding. Typed characters give an event, a refusal or nothing, while pasted ones become
 * characters whatever key they would otherwise be. Further tests cover the table of key names, the
 * Alt rule, the shift of mouse events onto the virtual screen and the pairing of clicks. Apart
 * from ClickTracker, which remembers the last press between calls, the functions are called here
 * without any shared state.
 */
#include "forms/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace forms {
namespace {

using Outcome = KeyTranslation::Outcome;

TEST(TerminalKeys, CharactersBecomeTheirEvents) {
  struct Case {
    char32_t code;
    Event expected;
  };
  const Case cases[] = {
      {U'a', Event::character('a')},
      {U' ', Event::character(' ')},
      {U'\u00E9', Event::character(0x82)},  // e acute
      {U'\u2591', Event::character(0xB0)},  // a shade block
      {U'\u263A', Event::character(0x01)},  // the glyph of byte 1 types byte 1
      {U'\r', Event::key_press(Key::kEnter)},
      {U'\n', Event::key_press(Key::kEnter)},
      {U'\t', Event::key_press(Key::kTab)},
      {27, Event::key_press(Key::kEscape)},
      {127, Event::key_press(Key::kBackspace)},
      {8, Event::key_press(Key::kBackspace)},
  };
  for (const Case& c : cases) {
    const KeyTranslation translation = translate_character(c.code);
    // The outcome is checked as well as the event, because a refused or ignored character is told
    // apart only by its outcome.
    EXPECT_EQ(translation.outcome, Outcome::kEvent) << "code " << int(c.code);
    EXPECT_EQ(translation.event, c.expected) << "code " << int(c.code);
  }
}

TEST(TerminalKeys, CharactersWithoutACodePage850ByteAreRefused) {
  for (char32_t code : {U'\u20AC' /* euro */, U'\u4E2D', U'\U0001F600'}) {
    EXPECT_EQ(translate_character(code).outcome, Outcome::kRefused) << int(code);
  }
}

TEST(TerminalKeys, OtherControlCharactersAreIgnored) {
  // Ignored differs from refused: these codes are controls and no text, whereas a refused code is
  // a character that code page 850 lacks.
  for (char32_t code : {U'\0', U'\x1C', U'\x1F', U'\x85'}) {
    EXPECT_EQ(translate_character(code).outcome, Outcome::kIgnored) << int(code);
  }
}

TEST(TerminalKeys, CtrlLettersComeAsTheLetterWithCtrl) {
  // Ctrl+H, I, J and M are Backspace, Tab and Enter (above); the others are Ctrl+letter.
  const std::pair<char32_t, char> cases[] = {{1, 'A'}, {6, 'F'}, {7, 'G'}, {0x13, 'S'}, {22, 'V'}, {26, 'Z'}};
  for (const auto& [code, letter] : cases) {
    const KeyTranslation translation = translate_character(code);
    EXPECT_EQ(translation.outcome, Outcome::kEvent) << int(code);
    EXPECT_EQ(translation.event, Event::character(static_cast<std::uint8_t>(letter), kCtrl)) << int(code);
  }
}

TEST(TerminalKeys, TheTerminalDescriptionsKeyNamesAreLookedUp) {
  struct Case {
    std::string_view name;
    Key key;
    std::uint8_t modifiers;
  };
  const Case expected[] = {{"kcuu1", Key::kUp, 0},         {"khome", Key::kHome, 0},
                           {"kHOM5", Key::kHome, kCtrl},   {"kEND5", Key::kEnd, kCtrl},
                           {"kf13", Key::kF1, kShift},     {"kcbt", Key::kTab, kShift}};
  for (const Case& c : expected) {
    bool found = false;
    for (const KeyCapability& capability : key_capabilities()) {
      // Name, key and modifiers must match in one and the same entry. The order of the table does
      // not matter.
      found |= capability.name == c.name && capability.key == c.key && capability.modifiers == c.modifiers;
    }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST(TerminalKeys, EscapeFollowedByALetterOrDigitIsAlt) {
  EXPECT_EQ(alt_of(U'x'), Event::alt('X'));
  EXPECT_EQ(alt_of(U'X'), Event::alt('X'));
  EXPECT_EQ(alt_of(U'7'), Event::alt('7'));
  // Esc, a space, '[' and an accented letter make no Alt key. '[' in particular must stay free,
  // since "\x1B[" begins the terminal's key sequences.
  for (char32_t other : {char32_t{27}, U' ', U'[', U'\u00E9'}) EXPECT_EQ(alt_of(other), std::nullopt) << int(other);
}

TEST(TerminalKeys, PastedKeysAreCharactersEvenWhenTheyWouldBeKeys) {
  // The same codes typed would be Enter, Tab or Esc, or be ignored in the case of 0. Pasted, each
  // keeps its own value as a byte and carries kPasted.
  for (char32_t code : {U'a', U'\t', U'\r', U'\n', char32_t{27}, U' ', char32_t{0}}) {
    EXPECT_EQ(translate_pasted(code), Event::character(static_cast<std::uint8_t>(code), kPasted)) << int(code);
  }
  EXPECT_EQ(translate_pasted(U'\u00E9'), Event::character(0x82, kPasted));  // e acute
  EXPECT_EQ(translate_pasted(U'\u20AC'), std::nullopt);                     // the euro sign
}

TEST(TerminalMouse, EventsMoveOntoTheVirtualScreen) {
  // The virtual screen of 25 x 80 stands at terminal cell (7, 10).
  auto moved = [](const Event& event) { return on_virtual_screen(event, 7, 10, 25, 80); };
  EXPECT_EQ(moved(Event::click(7, 10)), Event::click(0, 0));
  // The last cell: 31 - 7 = 24 and 89 - 10 = 79.
  EXPECT_EQ(moved(Event::wheel(31, 89, true)), Event::wheel(24, 79, true));
  EXPECT_EQ(moved(Event::double_click(8, 11)), Event::double_click(1, 1));
  // The move changes only the position, so Shift must still be set afterwards.
  Event shifted = Event::click(10, 14);
  shifted.modifiers = kShift;
  Event shifted_moved = Event::click(3, 4);
  shifted_moved.modifiers = kShift;
  EXPECT_EQ(moved(shifted), shifted_moved);
  // One cell outside each edge: the screen covers rows 7 to 31 and columns 10 to 89, and an event
  // elsewhere has no place on it.
  for (auto [row, column] : {std::pair{6, 10}, {7, 9}, {32, 10}, {7, 90}}) {
    EXPECT_EQ(moved(Event::click(row, column)), std::nullopt) << row << "," << column;
  }
}

TEST(TerminalMouse, ASecondPressSoonOnTheSameCellIsADoubleClick) {
  // One tracker takes all the presses, so each result depends on the press before it. A double
  // click uses up its pair, or the press at 1300 would make another one with that at 1200.
  ClickTracker clicks;
  EXPECT_EQ(clicks.press(2, 5, 1000), Event::click(2, 5));
  EXPECT_EQ(clicks.press(2, 5, 1200), Event::double_click(2, 5));
  EXPECT_EQ(clicks.press(2, 5, 1300), Event::click(2, 5)) << "a third press starts over";
  EXPECT_EQ(clicks.press(2, 6, 1400), Event::click(2, 6)) << "another cell";
  // The time limit counts from the press at 1400, and one millisecond more than the limit starts a
  // new click.
  EXPECT_EQ(clicks.press(2, 6, 1400 + ClickTracker::kDoubleClickMs + 1), Event::click(2, 6)) << "too late";
}

}  // namespace
}  // namespace forms
