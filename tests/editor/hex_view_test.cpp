/*
 * Drives the main window's memory block in the hex view through scripted keys: moving, typing
 * digits, paging, going to a position, clearing, undoing, pasting and saving. Keys and checks are
 * queued on `backend` and run in order once run_script() shows the window, so a check sees the
 * state left by the keys queued before it. The tests hold the bytes in text1, the readings around
 * it and the cells on the screen against each other, and after a save also the file on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edit_history.h"

#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::numbered_bytes;

// The main window with its memory block in the hex view (F2): the same block, the same
// figures and readings, the same handlers.
class HexViewTest : public korvex_test::ReachTest {
 protected:
  // The first cells of row `row` (0-5) of the block, as bytes.
  std::string block_row(int row, int cells = 30) const {
    // Row 0 of the block is screen row 2, and column 0 holds the border, so the cells start at
    // column 1.
    return backend.frame().row_bytes(2 + row).substr(1, static_cast<std::size_t>(cells));
  }
  void focus_block() {
    backend.then([this] { window->text1->set_focus(); });
  }
};

TEST_F(HexViewTest, F2SwitchesTheViewBothWaysWithTheCaretOnTheSameByte) {
  load(numbered_bytes(2560));
  focus_block();
  for (int i = 0; i < 100; ++i) backend.key(Key::kRight);
  backend.key(Key::kF2).then([this] {
    EXPECT_TRUE(window->text1->hex_view());
    EXPECT_EQ(shown(), expected(1, 1000, 101));
    EXPECT_EQ(block_row(0, 6), "  17  ") << "scrolled as little as the caret needs";
    // A row holds 16 bytes, so byte 101 lies in the row that starts at 1 + 6 * 16 = 97. With that
    // row last of the six visible ones, the first starts at 17. Byte 97 is (96 * 7 + 1) % 256 =
    // 161, hex A1.
    EXPECT_EQ(block_row(5, 12), "  97  A1 A8 ");
    ASSERT_TRUE(backend.cursor().has_value());
    EXPECT_EQ(backend.cursor()->column, 1 + 6 + 4 * 3) << "on byte 101's high digit";
  });
  backend.key(Key::kDown).then([this] { EXPECT_EQ(shown(), expected(1, 1000, 117)); });
  backend.key(Key::kF2).then([this] {
    EXPECT_FALSE(window->text1->hex_view());
    EXPECT_EQ(shown(), expected(1, 1000, 117));
    // The character view has 78 cells to a line: byte 117 has index 116, which is cell 38 of the
    // second line, so column 39 behind the border.
    EXPECT_EQ(backend.cursor()->column, 1 + 116 % 78);
  });
  run_script();
  EXPECT_EQ(backend.beeps(), 0);
}

TEST_F(HexViewTest, TypedDigitsEditTheByteTheReadingsFollowAndSaveWritesIt) {
  std::string file = numbered_bytes(2500);  // byte 1 is 01, byte 2 is 08
  load(file);
  focus_block();
  backend.key(Key::kF2).type("4").then([this] {
    // One digit replaces only the high half of the byte: 01 becomes 41, which is 65.
    EXPECT_EQ(window->text1->text().substr(0, 2), "\x41\x08");
    EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = 65") << "the byte at the caret, its low digit next";
    EXPECT_EQ(block_row(0, 12), "   1  41 08 ");
  });
  backend.type("2").then([this] {
    EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = 8") << "the caret on the next byte";
    EXPECT_EQ(window->byte_in_mem->caption(), " 1000");
  });
  backend.type("z").alt('S');
  run_script();
  EXPECT_EQ(backend.beeps(), 1) << "z is no hex digit";
  file[0] = '\x42';
  // Asking for 2600 bytes of a 2500-byte file also catches a save that made the file longer.
  EXPECT_EQ(korvex_test::bytes_at(path, 1, 2600), file);
}

TEST_F(HexViewTest, NextPrevAndGoToShowTheirBlockInHexWithTheCaretWhereTheCharacterViewPutsIt) {
  load(numbered_bytes(2500));
  focus_block();
  backend.key(Key::kF2).key(Key::kRight).alt('N').then([this] {
    EXPECT_TRUE(window->text1->hex_view());
    EXPECT_EQ(shown(), expected(1001, 1000, 1001));
    EXPECT_EQ(block_row(0, 6), "1001  ");
    EXPECT_EQ(block_row(1, 6), "1017  ");
  });
  backend.alt('N').then([this] {
    EXPECT_EQ(shown(), expected(2001, 500, 2001));
    EXPECT_EQ(block_row(0, 6), "2001  ");
  });
  backend.alt('P').then([this] { EXPECT_EQ(shown(), expected(1001, 1000, 1001)); });
  press_ctrl('G');
  backend.key(Key::kBackspace).type("1500").key(Key::kEnter).then([this] {
    // Byte 1500 is 499 past the start of its block; 499 / 16 gives 31 full rows, so its row starts
    // at 1001 + 31 * 16 = 1497.
    EXPECT_EQ(shown(), expected(1001, 1000, 1500));
    EXPECT_EQ(block_row(5, 6), "1497  ") << "the caret's row at the bottom, as in the character view";
  });
  run_script();
}

TEST_F(HexViewTest, ClearEmptiesTheHexViewAndDigitsStartABlockAgain) {
  load("AB");
  focus_block();
  backend.key(Key::kF2).alt('C').then([this] { EXPECT_EQ(block_row(0), std::string(30, ' ')); });
  focus_block();
  backend.type("7e").then([this] {
    EXPECT_EQ(window->text1->text(), "~");
    // The position takes one digit here, against four with the 2500-byte file, so the pair starts
    // at cell 3. The lower-case e is accepted and shown in upper case.
    EXPECT_EQ(block_row(0, 8), "1  7E   ");
    EXPECT_EQ(window->byte_in_mem->caption(), " 1");
  });
  run_script();
}

// Digits typed one after the other are one step, however many bytes they reach: undo gave
// back only the low digit of the last byte typed, the high digits one by one after it.
TEST_F(HexViewTest, UndoTakesBackARunOfDigitsWholeAndTheChangedBytesAreMarkedInBothColumns) {
  const std::string file = numbered_bytes(2500);  // 01 08 0F ...
  load(file);
  // Every reading of the clock gives the same time, so the outcome cannot depend on how fast the
  // test runs.
  window->clock = [] { return EditHistory::Time{}; };
  const auto ctrl = [this](char letter) { backend.push(forms::Event::character(static_cast<std::uint8_t>(letter), forms::kCtrl)); };
  // The cells of byte `i` of the first row (positions of 4 digits): its two digits and its glyph.
  const auto cells_of = [this](int i) {
    // The pairs are three cells apart, with one more blank before the ninth. Byte 2 has its pair
    // at 1 + 6 + 6 = 13 and its glyph at 59.
    const int pair = 1 + 6 + 3 * i + (i >= 8 ? 1 : 0);
    return std::vector<forms::Cell>{backend.frame().at(2, pair), backend.frame().at(2, pair + 1),
                                    backend.frame().at(2, 1 + 56 + i)};
  };
  focus_block();
  backend.key(Key::kF2).type("4249").then([this, cells_of] {
    EXPECT_EQ(window->text1->text().substr(0, 3), "\x42\x49\x0F");
    for (int i : {0, 1}) {
      for (const forms::Cell& cell : cells_of(i)) EXPECT_EQ(cell.fore, forms::kRed) << "byte " << i;
    }
    for (const forms::Cell& cell : cells_of(2)) EXPECT_EQ(cell.fore, forms::kBlack) << "byte 2 is as read";
  });
  ctrl('Z');
  backend.then([this, file, cells_of] {
    // One undo must restore both bytes, 42 49 back to 01 08, and put the caret back on the high
    // digit of byte 1.
    EXPECT_EQ(window->text1->text(), file.substr(0, 1000));
    EXPECT_EQ(shown(), expected(1, 1000, 1));
    EXPECT_EQ(window->text1->caret_digit(), 0);
    for (const forms::Cell& cell : cells_of(0)) EXPECT_EQ(cell.fore, forms::kBlack) << "no mark left";
  });
  ctrl('Y');
  backend.then([this] { EXPECT_EQ(window->text1->text().substr(0, 3), "\x42\x49\x0F"); });
  // A paste is a step of its own, after the run.
  backend.key(Key::kHome);
  // None of these four carries kPasteLast, so they are held back until the end of the paste
  // arrives.
  for (char c : std::string("FFFF")) backend.push(forms::Event::character(static_cast<std::uint8_t>(c), forms::kPasted));
  backend.then([this] {
    EXPECT_EQ(window->text1->text().substr(0, 3), "\x42\x49\x0F") << "not yet: the paste has not ended";
  });
  // This ends the paste with five digits, an odd number, so the whole paste is refused with a beep
  // and no byte changes.
  backend.push(forms::Event::character('0', forms::kPasted | forms::kPasteLast));
  backend.then([this] { EXPECT_EQ(window->text1->text().substr(0, 3), "\x42\x49\x0F") << "FFFF0 is no pairs"; });
  backend.push(forms::Event::character('F', forms::kPasted | forms::kFirstPasted));
  backend.push(forms::Event::character('F', forms::kPasted | forms::kPasteLast));
  // The refused paste left the caret on the first byte, so FF lands there.
  backend.then([this] { EXPECT_EQ(window->text1->text().substr(0, 3), "\xFF\x49\x0F"); });
  ctrl('Z');
  backend.then([this] { EXPECT_EQ(window->text1->text().substr(0, 3), "\x42\x49\x0F"); });
  // The marks show the difference from the file, not from the first load: saving turns them black
  // although the bytes in the block stay the same.
  backend.alt('S').then([cells_of] {
    for (int i : {0, 1}) {
      for (const forms::Cell& cell : cells_of(i)) EXPECT_EQ(cell.fore, forms::kBlack) << "written: byte " << i;
    }
  });
  run_script();
  EXPECT_EQ(backend.beeps(), 1) << "the paste that was no pairs";
  std::string written = file;
  written[0] = '\x42';
  written[1] = '\x49';
  EXPECT_EQ(korvex_test::bytes_at(path, 1, 2600), written);
}

}  // namespace
}  // namespace korvex
