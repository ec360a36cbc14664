#include "forms/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/model_terminal.h"

namespace forms {
namespace {

using korvex_test::model_description;
using korvex_test::ModelTerminal;

// A window's worth of cells: a framed box in the window's colours, a light bar with a dark
// caption and bright text on blue, as the program's screens have.
Screen window_screen() {
  Screen screen(25, 80);
  screen.clear({' ', kLightGrey, kBlack});
  for (int column = 0; column < 80; ++column) screen.put(0, column, {0xCD, kWhite, kBlue});
  for (int column = 0; column < 20; ++column) screen.put(12, column, {static_cast<std::uint8_t>('A' + column), kBlack, kLightGrey});
  screen.put(24, 79, {0xDB, kYellow, kRed});
  return screen;
}

std::string shown_row(const ModelTerminal& terminal, int row, int columns) {
  std::string text;
  for (int column = 0; column < columns; ++column) text.push_back(static_cast<char>(terminal.at(row, column).glyph));
  return text;
}

// The whole way on a terminal of 30 x 100 that each kind of terminal describes: take over,
// show a window centred with the caret, type on, give back.
TEST(TerminalDisplay, TakesOverShowsTheWindowCentredAndGivesBackOnEveryKindOfTerminal) {
  for (const ColourMode mode : {ColourMode::kSixteen, ColourMode::kEight, ColourMode::kNone}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ModelTerminal terminal(30, 100);
    TerminalDisplay display(model_description(mode), true, {30, 100});
    terminal.feed(display.take_over(false));
    EXPECT_TRUE(terminal.alternate_screen() && terminal.keypad() && terminal.mouse() && terminal.paste());
    EXPECT_FALSE(terminal.cursor_visible());

    Screen screen = window_screen();
    terminal.feed(display.present(screen, Cursor{12, 20, false}));
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    EXPECT_EQ(terminal.differences(screen, 2, 10, 25, 80, mode, true), std::vector<std::string>{});
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_FALSE(terminal.cursor_very_visible()) << "insert mode";
    EXPECT_EQ(terminal.cursor_row(), 14);
    EXPECT_EQ(terminal.cursor_column(), 30);

    screen.put(12, 20, {'!', kBlack, kLightGrey});
    const std::string typed = display.present(screen, Cursor{12, 21, false});
    EXPECT_EQ(typed.find_first_of("HG"), std::string::npos) << "the typed cell with no move: " << typed;
    terminal.feed(typed);
    EXPECT_EQ(terminal.differences(screen, 2, 10, 25, 80, mode, true), std::vector<std::string>{});
    EXPECT_EQ(terminal.cursor_column(), 31);
    terminal.feed(display.present(screen, Cursor{12, 21, true}));
    EXPECT_TRUE(terminal.cursor_very_visible()) << "overwrite mode";

    terminal.feed(display.give_back());
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    EXPECT_FALSE(terminal.alternate_screen() || terminal.keypad() || terminal.mouse() || terminal.paste());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.cursor_row(), 29);
    EXPECT_EQ(terminal.cursor_column(), 0);
  }
}

// Whatever the terminal showed before a resize (or a return from Ctrl+Z) is cleared: by its
// clearing string, or cell by cell where the description has none.
TEST(TerminalDisplay, AfterAResizeTheTerminalIsClearedAndEveryCellSentAgain) {
  for (const bool clear : {true, false}) {
    ModelTerminal terminal(26, 82);
    TerminalDisplay display(model_description(ColourMode::kSixteen, true, clear), false, {26, 82});
    terminal.feed(display.take_over(true));
    EXPECT_FALSE(terminal.alternate_screen()) << "already on it: not entered again";
    const Screen screen = window_screen();
    terminal.feed(display.present(screen, std::nullopt));
    terminal.feed("\033[26;1Hjunk\033[1;82Hx");
    display.resize({26, 82});
    terminal.feed(display.present(screen, std::nullopt));
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{}) << clear;
    EXPECT_EQ(terminal.differences(screen, 0, 1, 25, 80, ColourMode::kSixteen, false), std::vector<std::string>{})
        << clear;
    EXPECT_EQ(shown_row(terminal, 25, 82), std::string(82, ' ')) << clear;
    EXPECT_EQ(terminal.at(0, 81).glyph, U' ') << clear;
    EXPECT_FALSE(terminal.cursor_visible());
  }
}

TEST(TerminalDisplay, ATerminalTooSmallShowsTheNoticeAndNoCursor) {
  ModelTerminal terminal(20, 60);
  TerminalDisplay display(model_description(ColourMode::kEight), true, {20, 60});
  terminal.feed(display.take_over(false));
  terminal.feed(display.present(window_screen(), Cursor{1, 1, true}));
  EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
  EXPECT_TRUE(display.notice_shown());
  EXPECT_EQ(shown_row(terminal, 9, 60), std::string(8, ' ') + "KORVEX needs a terminal of at least 80 x 24" +
                                             std::string(9, ' '));
  EXPECT_FALSE(terminal.cursor_visible());
}

}  // namespace
}  // namespace forms
