/*
 * Compares the exact string TerminalOutput::update returns with one written out by hand. Most
 * tests use readable marks as control strings, so an expected string shows each move, colour
 * change and character in the order sent. The output object remembers where the terminal's cursor
 * stands and which look is in force, so a test of changes first sends a full update on the same
 * object and then passes the screen shown as the previous one. A null previous screen means that
 * nothing is known of the terminal and every cell goes out.
 */
#include "forms/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

// Control strings written as readable marks: <r;c> moves, <Gc> moves in the row, <fn> and
// <bn> set a terminal colour number, <0> resets, <B> bold, <R> reverse.
TerminalDescription marked_description(ColourMode mode = ColourMode::kSixteen, bool move_in_row = true) {
  TerminalDescription description;
  description.colours = mode;
  description.reset = "<0>";
  description.bold = "<B>";
  description.reverse = "<R>";
  description.fore = [](int colour) { return "<f" + std::to_string(colour) + ">"; };
  description.back = [](int colour) { return "<b" + std::to_string(colour) + ">"; };
  description.move = [](int row, int column) { return "<" + std::to_string(row) + ";" + std::to_string(column) + ">"; };
  // Left unset when move_in_row is false, which tells the output that the terminal has only the
  // full move.
  if (move_in_row) description.move_in_row = [](int column) { return "<G" + std::to_string(column) + ">"; };
  return description;
}

// Blanks in light grey on black. After a full update of this screen that look is in force, so a
// case that changes only characters expects no colour marks.
Screen blank_screen() {
  Screen screen(3, 12);
  screen.clear({' ', kLightGrey, kBlack});
  return screen;
}

// Puts one cell per byte and does not wrap or clip, so callers keep the text within the row.
void write(Screen& screen, int row, int column, std::string_view text, std::uint8_t fore = kLightGrey,
           std::uint8_t back = kBlack) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    screen.put(row, column + static_cast<int>(i), {static_cast<std::uint8_t>(text[i]), fore, back});
  }
}

// What a present sends after a first full one of `front`.
std::string next_update(const Screen& front, const Screen& next, const std::optional<Cursor>& cursor,
                        ColourMode mode = ColourMode::kSixteen, bool utf8 = false) {
  TerminalOutput output(marked_description(mode), utf8);
  // The returned string is dropped on purpose. The call only brings the object to the state after
  // front was shown; without it the second update would start from an unknown cursor and look.
  output.update({front, nullptr, 0, 0, front.rows(), front.columns(), std::nullopt});
  return output.update({next, &front, 0, 0, next.rows(), next.columns(), cursor});
}

TEST(TerminalOutput, AnUnknownTerminalGetsEveryCellWithItsColoursOnce) {
  Screen screen(1, 3);
  screen.clear({'a', kLightGrey, kBlack});
  screen.put(0, 2, {'b', kYellow, kBlue});
  TerminalOutput output(marked_description(), false);
  // The screen's origin is terminal cell (2, 5), so the cursor at (0, 1) is sent as <2;6>. The
  // look in force is unknown at first, hence the reset before any colour. Both a cells share
  // <f7><b0>, and only b needs <f11><b4>.
  EXPECT_EQ(output.update({screen, nullptr, 2, 5, 1, 3, Cursor{0, 1}}), "<2;5><0><f7><b0>aa<f11><b4>b<2;6>");
}

TEST(TerminalOutput, OnlyChangedCellsGoOutWithTheFewestMovesAndColours) {
  const Screen front = blank_screen();
  struct Case {
    const char* what;
    void (*change)(Screen&);
    std::optional<Cursor> cursor;
    std::string sent;
  };
  // A gap is filled or jumped by what it costs. Between a at column 0 and b at column 3 lie two
  // blanks in the same look, shorter than the four characters of <G3>, so they are sent again.
  // Where column 1 is red, the blank at column 2 would first need its colour set back, so the move
  // is sent and <b0> follows only for b.
  const Case cases[] = {
      {"nothing changed: nothing but the cursor", [](Screen&) {}, Cursor{1, 1}, "<1;1>"},
      {"no cursor and nothing changed: nothing", [](Screen&) {}, std::nullopt, ""},
      {"one cell in the look in force", [](Screen& s) { write(s, 1, 4, "x"); }, std::nullopt, "<1;4>x"},
      {"a change of background only", [](Screen& s) { write(s, 0, 0, "x", kLightGrey, kCyan); }, std::nullopt,
       "<0;0><b6>x"},
      {"two cells far apart in a row: a move within the row",
       [](Screen& s) { write(s, 2, 0, "a"); write(s, 2, 9, "b"); }, std::nullopt, "<2;0>a<G9>b"},
      {"a short gap is sent again rather than moved over",
       [](Screen& s) { write(s, 2, 0, "a"); write(s, 2, 3, "b"); }, std::nullopt, "<2;0>a  b"},
      {"a gap in another look is moved over",
       [](Screen& s) { write(s, 2, 0, "a"); write(s, 2, 1, " ", kLightGrey, kRed); write(s, 2, 3, "b"); },
       std::nullopt, "<2;0>a<b1> <G3><b0>b"},
      {"the character typed before the caret goes last, so the cursor stops at the caret",
       [](Screen& s) { write(s, 0, 3, "k"); write(s, 2, 5, "77"); }, Cursor{0, 4}, "<2;5>77<0;3>k"},
      {"the changes in its row and look go last with it: its look is set once",
       [](Screen& s) { write(s, 0, 3, "k"); write(s, 0, 9, "g"); write(s, 2, 0, "L", kLightGrey, kCyan); }, Cursor{0, 4},
       "<2;0><b6>L<0;9><b0>g<G3>k"},
      {"after the last column the cursor's place is unknown",
       [](Screen& s) { write(s, 0, 11, "z"); write(s, 1, 0, "y"); }, std::nullopt, "<0;11>z<1;0>y"},
  };
  for (const Case& c : cases) {
    // Each case changes its own copy, so the cases do not depend on their order.
    Screen next = front;
    c.change(next);
    EXPECT_EQ(next_update(front, next, c.cursor), c.sent) << c.what;
  }
}

// Typing on: the terminal's cursor stands where the next character goes.
TEST(TerminalOutput, ATypedCharacterWhereTheCursorStandsInItsLookGoesFirstWithoutAMove) {
  const Screen front = blank_screen();
  TerminalOutput output(marked_description(), false);
  // Leaves the terminal's cursor at (0, 3) with light grey on black in force, just where and how k
  // is typed next.
  output.update({front, nullptr, 0, 0, 3, 12, Cursor{0, 3}});
  Screen typed = front;
  write(typed, 0, 3, "k");
  write(typed, 2, 5, "77");
  // Sending k moves the cursor on to column 4 by itself. The 77 then takes it away to row 2, so a
  // closing move has to bring it back.
  EXPECT_EQ(output.update({typed, &front, 0, 0, 3, 12, Cursor{0, 4}}), "k<2;5>77<0;4>");

  // In another look the typed character still goes last, after the other changes.
  Screen coloured = typed;
  // The cursor stands at column 4 again, but m needs a new background. It goes last, after 88, and
  // leaves the cursor at column 5, where it is wanted, so no closing move follows.
  write(coloured, 0, 4, "m", kLightGrey, kCyan);
  write(coloured, 2, 5, "88");
  EXPECT_EQ(output.update({coloured, &typed, 0, 0, 3, 12, Cursor{0, 5}}), "<2;5>88<0;4><b6>m");
}

// A red changed byte in the grey block after black on cyan took two strings of colour.
TEST(TerminalOutput, BothColoursChangedTogetherGoInOneRendition) {
  TerminalDescription codes = marked_description();
  // Real escape sequences are needed here: \033[30m and \033[46m can be joined into \033[30;46m,
  // which the marks cannot show. The third cell differs from the second only in its foreground, so
  // it gets \033[30m alone.
  codes.fore = [](int colour) { return "\033[3" + std::to_string(colour) + "m"; };
  codes.back = [](int colour) { return "\033[4" + std::to_string(colour) + "m"; };
  Screen screen(1, 3);
  screen.clear({'a', kBlack, kCyan});
  screen.put(0, 1, {'b', kRed, kLightGrey});
  screen.put(0, 2, {'c', kBlack, kLightGrey});
  TerminalOutput output(codes, false);
  EXPECT_EQ(output.update({screen, nullptr, 0, 0, 1, 3, std::nullopt}), "<0;0><0>\033[30;46ma\033[31;47mb\033[30mc");
}

TEST(TerminalOutput, AttributesAreTurnedOffByAResetThatTakesTheColoursWithIt) {
  const Screen front = blank_screen();
  Screen next = front;
  write(next, 0, 0, "B", kYellow, kBlue);   // bright on eight colours: bold brown
  write(next, 0, 1, "n", kBrown, kBlue);    // the same colours without bold
  // Yellow shares number 3 with brown and differs by bold. Going from B to n, bold is ended by
  // <0>, which drops the colours as well, so <f3><b4> must be sent a second time although they
  // have not changed.
  EXPECT_EQ(next_update(front, next, std::nullopt, ColourMode::kEight), "<0;0><B><f3><b4>B<0><f3><b4>n");

  Screen plain = front;
  write(plain, 1, 0, "r", kBlack, kLightGrey);  // a light background in reverse video
  write(plain, 1, 1, "w", kWhite, kBlack);      // a bright foreground in bold
  // No colour marks appear in this mode. The reset ends reverse before bold is set, or w would be
  // shown in both.
  EXPECT_EQ(next_update(front, plain, std::nullopt, ColourMode::kNone), "<1;0><R>r<0><B>w");
}

TEST(TerminalOutput, GlyphsAreCodePage850InUtf8OrAsciiStandIns) {
  const Screen front = blank_screen();
  Screen next = front;
  next.put(0, 0, {0xB3, kLightGrey, kBlack});  // a vertical border line
  next.put(0, 1, {0x07, kLightGrey, kBlack});  // a control code, never sent as one
  EXPECT_EQ(next_update(front, next, std::nullopt, ColourMode::kSixteen, true), "<0;0>\u2502\u2022");
  const std::string ascii = next_update(front, next, std::nullopt, ColourMode::kSixteen, false);
  // One byte per cell is expected after the move. The size is asserted first because the loop
  // below skips the five characters of the move and checks what is left for printable ASCII.
  ASSERT_EQ(ascii.size(), std::string("<0;0>").size() + 2);
  for (const char c : ascii.substr(5)) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int{c};
}

TEST(TerminalOutput, WithoutAMoveWithinTheRowEveryMoveIsAFullOne) {
  const Screen front = blank_screen();
  Screen next = front;
  write(next, 2, 0, "a");
  write(next, 2, 9, "b");
  // The same change goes out as <2;0>a<G9>b when the terminal can move within a row.
  TerminalOutput output(marked_description(ColourMode::kSixteen, false), false);
  output.update({front, nullptr, 0, 0, 3, 12, std::nullopt});
  EXPECT_EQ(output.update({next, &front, 0, 0, 3, 12, std::nullopt}), "<2;0>a<2;9>b");
}

}  // namespace
}  // namespace forms
