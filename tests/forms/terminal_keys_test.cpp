/*
 * Checks how keys and mouse reports as curses gives them become the program's events. A RawKey
 * holds a number and a flag that tells a curses key code from a character, and translate_key
 * answers with an event, a refusal or nothing to do. Keys after an Escape, pasted keys and mouse
 * reports have functions of their own. Presses go through a ClickTracker, which remembers the one
 * before, so the order and times of those calls matter.
 */
#include "forms/terminal/terminal_keys.h"

#include <gtest/gtest.h>

// Both macros must stand before curses.h to have an effect. The first turns on its wide-character
// declarations; the second keeps it from defining its functions as macros too, whose short names
// could clash with C++ code.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <vector>

namespace forms {
namespace {

using Outcome = KeyTranslation::Outcome;

// The flag is needed because the numbers overlap: KEY_UP is 259 in ncurses, which is also the
// character U+0103.
RawKey character(int code) { return {false, code}; }
RawKey function(int code) { return {true, code}; }

TEST(TerminalKeys, KeysBecomeTheirEvents) {
  struct Case {
    RawKey key;
    Event expected;
  };
  // Characters come in as Unicode code points, while the events carry code page 850 bytes, so
  // U+00E9 becomes 0x82. Several codes may mean one key, as terminals differ: 127, 8 and
  // KEY_BACKSPACE are all Backspace. Shifted function keys arrive as F13 to F24, so 13 - 12 makes
  // Shift+F1, and Shift+Up and Shift+Down arrive as the curses scroll keys KEY_SR and KEY_SF.
  const Case cases[] = {
      {character('a'), Event::character('a')},
      {character(' '), Event::character(' ')},
      {character(U'\u00E9'), Event::character(0x82)},  // e acute
      {character(U'\u2591'), Event::character(0xB0)},  // a shade block
      {character(U'\u263A'), Event::character(0x01)},  // the glyph of byte 1 types byte 1
      {character('\r'), Event::key_press(Key::kEnter)},
      {character('\n'), Event::key_press(Key::kEnter)},
      {function(KEY_ENTER), Event::key_press(Key::kEnter)},
      {character('\t'), Event::key_press(Key::kTab)},
      {function(KEY_BTAB), Event::key_press(Key::kTab, kShift)},
      {character(27), Event::key_press(Key::kEscape)},
      {character(127), Event::key_press(Key::kBackspace)},
      {character(8), Event::key_press(Key::kBackspace)},
      {function(KEY_BACKSPACE), Event::key_press(Key::kBackspace)},
      {function(KEY_DC), Event::key_press(Key::kDelete)},
      {function(KEY_IC), Event::key_press(Key::kInsert)},
      {function(KEY_HOME), Event::key_press(Key::kHome)},
      {function(KEY_END), Event::key_press(Key::kEnd)},
      {function(KEY_PPAGE), Event::key_press(Key::kPageUp)},
      {function(KEY_NPAGE), Event::key_press(Key::kPageDown)},
      {function(KEY_UP), Event::key_press(Key::kUp)},
      {function(KEY_DOWN), Event::key_press(Key::kDown)},
      {function(KEY_LEFT), Event::key_press(Key::kLeft)},
      {function(KEY_RIGHT), Event::key_press(Key::kRight)},
      {function(KEY_SLEFT), Event::key_press(Key::kLeft, kShift)},
      {function(KEY_SRIGHT), Event::key_press(Key::kRight, kShift)},
      {function(KEY_SR), Event::key_press(Key::kUp, kShift)},
      {function(KEY_SF), Event::key_press(Key::kDown, kShift)},
      {function(KEY_SHOME), Event::key_press(Key::kHome, kShift)},
      {function(KEY_F(1)), Event::key_press(Key::kF1)},
      {function(KEY_F(10)), Event::key_press(Key::kF10)},
      {function(KEY_F(12)), Event::key_press(Key::kF12)},
      {function(KEY_F(13)), Event::key_press(Key::kF1, kShift)},
      {function(KEY_F(24)), Event::key_press(Key::kF12, kShift)},
      {function(KEY_RESIZE), Event::resize()},
  };
  for (const Case& c : cases) {
    const KeyTranslation translation = translate_key(c.key);
    EXPECT_EQ(translation.outcome, Outcome::kEvent) << "code " << c.key.code;
    EXPECT_EQ(translation.event, c.expected) << "code " << c.key.code;
  }
}

TEST(TerminalKeys, CharactersWithoutACodePage850ByteAreRefused) {
  // Refused is kept apart from ignored: these are real characters that no byte can hold, so the
  // caller can tell them from codes that mean nothing.
  for (char32_t code : {U'\u20AC' /* euro */, U'\u4E2D', U'\U0001F600'}) {
    EXPECT_EQ(translate_key(character(static_cast<int>(code))).outcome, Outcome::kRefused) << int(code);
  }
}

TEST(TerminalKeys, OtherControlCharactersAndUnknownCodesAreIgnored) {
  // The number 0x85 is a code point here and so a control character, not the letter that code page
  // 850 has at byte 0x85. F40 lies past F24, the last one that stands for a shifted key.
  const RawKey ignored[] = {character(0), character(0x1C), character(0x1F), character(0x85),
                            function(KEY_MOUSE), function(KEY_F(40)), function(0x7FFF)};
  for (RawKey key : ignored) EXPECT_EQ(translate_key(key).outcome, Outcome::kIgnored) << key.code;
}

TEST(TerminalKeys, CtrlLettersComeAsTheLetterWithCtrl) {
  // Ctrl+H, I, J and M are Backspace, Tab and Enter (above); the others are Ctrl+letter.
  const struct {
    // The letter is the code plus 64: 1 gives 65, an A, and 26 gives 90, a Z.
    int code;
    char letter;
  } cases[] = {{1, 'A'}, {6, 'F'}, {7, 'G'}, {22, 'V'}, {26, 'Z'}};
  for (const auto& c : cases) {
    const KeyTranslation translation = translate_key(character(c.code));
    EXPECT_EQ(translation.outcome, Outcome::kEvent) << c.code;
    EXPECT_EQ(translation.event, Event::character(static_cast<std::uint8_t>(c.letter), kCtrl)) << c.code;
  }
}

TEST(TerminalKeys, ExtendedKeysTheTerminalDefinesAreLookedUp) {
  // The codes are whatever the library assigned to the terminal's extended names.
  const std::vector<ExtendedKey> extended = {{600, Key::kHome, kCtrl}, {601, Key::kEnd, kCtrl}};
  EXPECT_EQ(translate_key(function(600), extended).event, Event::key_press(Key::kHome, kCtrl));
  EXPECT_EQ(translate_key(function(601), extended).event, Event::key_press(Key::kEnd, kCtrl));
  // 602 is not in the list passed in, so it is treated like any other unknown key code.
  EXPECT_EQ(translate_key(function(602), extended).outcome, Outcome::kIgnored);

  // The list may hold other names in any order; |= keeps a match once it is found. In these
  // extended names the ending 5 stands for Ctrl.
  bool has_ctrl_home = false;
  bool has_ctrl_end = false;
  for (const ExtendedKeyName& name : extended_key_names()) {
    has_ctrl_home |= std::string_view(name.name) == "kHOM5" && name.key == Key::kHome && name.modifiers == kCtrl;
    has_ctrl_end |= std::string_view(name.name) == "kEND5" && name.key == Key::kEnd && name.modifiers == kCtrl;
  }
  EXPECT_TRUE(has_ctrl_home);
  EXPECT_TRUE(has_ctrl_end);
}

TEST(TerminalKeys, EscapeFollowedByALetterOrDigitIsAlt) {
  // Letters are raised to upper case, so both cases of x give one event. Other keys give none,
  // among them "[", which after an Escape begins a control sequence.
  EXPECT_EQ(alt_of(character('x')), Event::alt('X'));
  EXPECT_EQ(alt_of(character('X')), Event::alt('X'));
  EXPECT_EQ(alt_of(character('7')), Event::alt('7'));
  for (RawKey other : {character(27), character(' '), character('['), character(0x82), function(KEY_UP)}) {
    EXPECT_EQ(alt_of(other), std::nullopt) << other.code;
  }
}

TEST(TerminalKeys, PastedKeysAreCharactersEvenWhenTheyWouldBeKeys) {
  // Here 27 and 0 stay characters, whereas translate_key makes 27 the Escape key and ignores 0.
  // The kPasted modifier lets a receiver tell a pasted Tab or line end from the key.
  for (int code : {int{'a'}, int{'\t'}, int{'\r'}, int{'\n'}, 27, int{' '}, 0}) {
    EXPECT_EQ(translate_pasted(character(code)), Event::character(static_cast<std::uint8_t>(code), kPasted)) << code;
  }
  EXPECT_EQ(translate_pasted(character(0xE9)), Event::character(0x82, kPasted));  // e acute
  EXPECT_EQ(translate_pasted(character(0x20AC)), std::nullopt);                   // the euro sign
  EXPECT_EQ(translate_pasted(function(KEY_UP)), std::nullopt);
}

TEST(TerminalMouse, ReportsBecomeEventsOnTheVirtualScreen) {
  ClickTracker clicks;
  // The virtual screen of 25 x 80 stands at terminal cell (7, 10).
  auto translate = [&](int row, int column, unsigned long buttons, long long ms = 0) {
    // The screen covers terminal rows 7 to 31 and columns 10 to 89. The origin is taken off each
    // report, so (31, 89) becomes (24, 79).
    return translate_mouse({row, column, buttons}, 7, 10, 25, 80, clicks, ms);
  };
  EXPECT_EQ(translate(7, 10, BUTTON1_PRESSED), Event::click(0, 0));
  EXPECT_EQ(translate(31, 89, BUTTON4_PRESSED, 5000), Event::wheel(24, 79, true));
  EXPECT_EQ(translate(8, 11, BUTTON5_PRESSED, 5000), Event::wheel(1, 1, false));

  Event shifted = Event::click(3, 4);
  shifted.modifiers = kShift;
  EXPECT_EQ(translate(10, 14, BUTTON1_PRESSED | BUTTON_SHIFT, 9000), shifted);

  // One cell beyond each edge in turn: above, left, below and right.
  for (auto [row, column] : {std::pair{6, 10}, {7, 9}, {32, 10}, {7, 90}}) {
    EXPECT_EQ(translate(row, column, BUTTON1_PRESSED), std::nullopt) << row << "," << column;
  }
  // Only the press of button 1 makes a click; its release must add no second event.
  EXPECT_EQ(translate(10, 10, BUTTON1_RELEASED), std::nullopt);
  EXPECT_EQ(translate(10, 10, BUTTON3_PRESSED), std::nullopt);
}

TEST(TerminalMouse, ASecondPressSoonOnTheSameCellIsADoubleClick) {
  ClickTracker clicks;
  EXPECT_EQ(clicks.press(2, 5, 1000), Event::click(2, 5));
  EXPECT_EQ(clicks.press(2, 5, 1200), Event::double_click(2, 5));
  // The double click uses up the press before it, so this one counts as a first press although
  // only 100 ms have passed.
  EXPECT_EQ(clicks.press(2, 5, 1300), Event::click(2, 5)) << "a third press starts over";
  EXPECT_EQ(clicks.press(2, 6, 1400), Event::click(2, 6)) << "another cell";
  // The time runs from the press at 1400, the last one on this cell, and is one millisecond over
  // the limit.
  EXPECT_EQ(clicks.press(2, 6, 1400 + ClickTracker::kDoubleClickMs + 1), Event::click(2, 6)) << "too late";
}

}  // namespace
}  // namespace forms
