#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "forms/terminal/terminal_output.h"
#include "tests/support/model_terminal.h"

namespace forms {
namespace {

using korvex_test::model_description;
using korvex_test::ModelTerminal;

constexpr int kRows = 4;
constexpr int kColumns = 10;
// The screen stands inside a larger terminal, as on a real one, against its right edge, past
// which a terminal's cursor has no agreed place.
constexpr int kTop = 1;
constexpr int kLeft = 3;

// Few bytes and colours, so that neighbouring cells are often alike (gaps worth filling,
// looks kept across cells), with glyphs of one, two and three UTF-8 bytes.
constexpr std::uint8_t kBytes[] = {' ', 'a', 'b', 0x00, 0x82, 0xB3, 0xDB, 0xFF};
constexpr std::uint8_t kColours[] = {kBlack, kLightGrey, kBlue, kYellow, kWhite, kBrown};

class RandomScreens {
 public:
  explicit RandomScreens(unsigned seed) : random_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  Cell cell() {
    return {kBytes[below(std::size(kBytes))], kColours[below(std::size(kColours))],
            kColours[below(std::size(kColours))]};
  }
  Screen screen() {
    Screen screen(kRows, kColumns);
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) screen.put(row, column, cell());
    }
    return screen;
  }
  std::optional<Cursor> cursor() {
    if (below(4) == 0) return std::nullopt;
    return Cursor{below(kRows), below(kColumns), below(2) == 0};
  }

  // The next screen and cursor: a few cells changed, a character typed at the cursor (the
  // cursor moving on), a screen anew, or nothing changed.
  void step(Screen& screen, std::optional<Cursor>& cursor) {
    switch (below(4)) {
      case 0:
        for (int n = below(6); n >= 0; --n) screen.put(below(kRows), below(kColumns), cell());
        cursor = this->cursor();
        break;
      case 1:
        if (!cursor) cursor = this->cursor();
        if (cursor && cursor->column + 1 < kColumns) {
          screen.put(cursor->row, cursor->column, below(2) == 0 ? cell() : Cell{'k', kLightGrey, kBlack});
          ++cursor->column;
        }
        break;
      case 2:
        screen = this->screen();
        cursor = this->cursor();
        break;
      default: break;
    }
  }

 private:
  std::mt19937 random_;
};

std::string readable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) out += c == '\033' ? std::string("\\e") : std::string(1, c);
  return out;
}

// Random screens shown one after the other, with the cursor typed on or placed anywhere:
// whatever the output sends leaves on a terminal exactly the cells of each screen, and the
// cursor where it must stand.
TEST(TerminalOutputRoundTrip, EachScreenSentLeavesExactlyItsCellsOnAModelTerminal) {
  RandomScreens random(20261221);
  for (const ColourMode mode : {ColourMode::kSixteen, ColourMode::kEight, ColourMode::kNone}) {
    for (const bool utf8 : {true, false}) {
      for (const bool move_in_row : {true, false}) {
        for (int sequence = 0; sequence < 60; ++sequence) {
          ModelTerminal terminal(kTop + kRows + 1, kLeft + kColumns);
          TerminalOutput output(model_description(mode, move_in_row), utf8);
          std::optional<Screen> front;
          Screen screen = random.screen();
          std::optional<Cursor> cursor = random.cursor();
          for (int update = 0; update < 12; ++update) {
            const std::string sent =
                output.update({screen, front ? &*front : nullptr, kTop, kLeft, kRows, kColumns, cursor});
            terminal.feed(sent);
            const std::string where = "mode " + std::to_string(static_cast<int>(mode)) + (utf8 ? " utf8" : "") +
                                      (move_in_row ? " hpa" : "") + ", sequence " + std::to_string(sequence) +
                                      ", update " + std::to_string(update) + ": " + readable(sent);
            ASSERT_EQ(terminal.faults(), std::vector<std::string>{}) << where;
            ASSERT_EQ(terminal.differences(screen, kTop, kLeft, kRows, kColumns, mode, utf8),
                      std::vector<std::string>{})
                << where;
            if (cursor) {
              ASSERT_TRUE(terminal.cursor_known()) << where;
              ASSERT_EQ(terminal.cursor_row(), kTop + cursor->row) << where;
              ASSERT_EQ(terminal.cursor_column(), kLeft + cursor->column) << where;
            }
            front = screen;
            random.step(screen, cursor);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace forms
