/*
 * Checks the hex view from its arithmetic up to whole boxes: column layout and byte edits as plain
 * values, then clipped painting of coloured cells, then a text box driven by keys, pastes, the
 * wheel and clicks. The box tests set text, file positions and the view, send events, and read
 * back the text, the caret or a painted screen. Carets and selections count bytes from 0, while
 * the figures at the left of a row count from the first position given to set_hex_positions.
 * Cursor and click columns include the border, so they are one more than the layout's columns.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms/controls/app.h"
#include "forms/controls/form.h"
#include "forms/controls/hex_editing.h"
#include "forms/controls/hex_layout.h"
#include "forms/controls/text_box.h"
#include "forms/core/text.h"
#include "forms/terminal/headless_backend.h"

namespace forms {
namespace {

using Events = std::vector<Event>;

constexpr std::uint64_t k64GiB = std::uint64_t{64} << 30;
constexpr std::uint64_t kWidest64Bit = 9223372036854775807u;  // the largest file position of a 64-bit file

// Takes ints so that zero bytes and values above 0x7F can be listed as numbers; a string built
// from a plain literal would end at its first zero byte.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text.push_back(static_cast<char>(value));
  return text;
}

// Byte i has the value i, so a byte shown in the wrong place also shows the wrong digits.
std::string counting(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(i));
  return text;
}

// A row as the layout writes it, its width() cells.
std::string row_of(const HexLayout& layout, std::uint64_t position, std::string_view bytes) {
  // Starts as blanks, so a cell the layout leaves unwritten compares as a blank.
  std::string cells(static_cast<std::size_t>(layout.width()), ' ');
  // at() throws for a column outside width(), so a layout that writes past its own row fails the
  // test instead of corrupting memory.
  layout.write_row(position, bytes, [&cells](int column, char byte) { cells.at(static_cast<std::size_t>(column)) = byte; });
  return cells;
}

TEST(HexLayout, PositionsAreRightAlignedToTheWidestAndEveryRowFits78Cells) {
  struct Case {
    std::uint64_t widest;
    int position_cells, first_digit, first_glyph, width;
    std::uint64_t position;
    std::string position_text;
  };
  // Up to 10 digits, two blanks follow the position: 3 digits put the first hex digit in column 5.
  // With 11 digits a single blank is left, so 10 and 11 digits share column 12 and the width of
  // 78. The glyphs start 50 columns after the first digit and take 16 cells: 12 + 50 + 16 = 78.
  // The cut position is written as two literals because a hex escape would otherwise take in the
  // digits after it.
  const Case cases[] = {
      {0, 1, 3, 53, 69, 1, "1"},
      {1, 1, 3, 53, 69, 1, "1"},
      {999, 3, 5, 55, 71, 17, " 17"},
      {1000, 4, 6, 56, 72, 1000, "1000"},
      {9999999999, 10, 12, 62, 78, 1, "         1"},
      {k64GiB, 11, 12, 62, 78, k64GiB - 15, "68719476721"},
      // Wider than 11 digits: the start is cut, the figures show it.
      {kWidest64Bit, 11, 12, 62, 78, kWidest64Bit - 14, "\xAE" "6854775793"},
      {kWidest64Bit, 11, 12, 62, 78, 1, "          1"},
  };
  for (const Case& c : cases) {
    const HexLayout layout(c.widest);
    EXPECT_EQ(layout.position_cells(), c.position_cells) << c.widest;
    EXPECT_EQ(layout.hex_column(0, 0), c.first_digit) << c.widest;
    EXPECT_EQ(layout.hex_column(0, 1), c.first_digit + 1) << c.widest;
    // Eight bytes of three cells are 24 columns, and the wider gap adds one.
    EXPECT_EQ(layout.hex_column(8, 0), c.first_digit + 25) << c.widest << ": the wider gap after the eighth";
    EXPECT_EQ(layout.glyph_column(0), c.first_glyph) << c.widest;
    EXPECT_EQ(layout.width(), c.width) << c.widest;
    EXPECT_LE(layout.width(), 78) << c.widest;
    // A row without bytes still gets its position, so the position text can be checked by itself.
    EXPECT_EQ(row_of(layout, c.position, "").substr(0, static_cast<std::size_t>(layout.position_cells())),
              c.position_text)
        << c.widest << " " << c.position;
  }
}

TEST(HexLayout, ARowShowsPositionPairsAndGlyphsAndAShortRowLeavesBlanks) {
  EXPECT_EQ(row_of(HexLayout(256), 1, counting(16)),
            "  1  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  " + counting(16));
  // Two position cells put the first glyph in column 54. The position, gap and three pairs fill 12
  // cells, 42 blanks lead to the glyphs, and 13 blanks stand for the absent bytes, 70 cells in
  // all.
  EXPECT_EQ(row_of(HexLayout(20), 17, "AB\xFF"), "17  41 42 FF" + std::string(42, ' ') + "AB\xFF" + std::string(13, ' '));
  EXPECT_EQ(row_of(HexLayout(20), 17, ""), "17" + std::string(68, ' '));
}

TEST(HexLayout, AClickNamesTheByteAndDigitUnderIt) {
  const HexLayout layout(999);  // the first digit in column 5, the first glyph in 55
  struct Case {
    int column;
    HexLayout::Spot spot;
  };
  // The blanks belong to a neighbour, so no column is without a byte. Columns 7, 29 and 53 follow
  // a low digit and count as that digit; column 54, just before the glyphs, counts as glyph 0. The
  // row is 71 cells wide, and column 77 beyond it still gives the last glyph.
  const Case cases[] = {
      {0, {0, 0, false}},  {5, {0, 0, false}},   {6, {0, 1, false}},  {7, {0, 1, false}},
      {8, {1, 0, false}},  {29, {7, 1, false}},  {30, {8, 0, false}}, {52, {15, 1, false}},
      {53, {15, 1, false}}, {54, {0, 0, true}},  {55, {0, 0, true}},  {70, {15, 0, true}},
      {77, {15, 0, true}},
  };
  for (const Case& c : cases) {
    const HexLayout::Spot spot = layout.spot_at(c.column);
    EXPECT_EQ(spot, c.spot) << "column " << c.column << ": byte " << spot.byte << " digit " << spot.digit
                            << (spot.glyphs ? " glyphs" : " hex");
  }
}

TEST(HexEditing, DigitsReplaceTheHighThenTheLowDigitAndAddBytesPastTheEnd) {
  const std::string text = bytes({0x12, 0x34});
  struct Case {
    int from, to, caret, digit, value;
    ByteEdit edit;
  };
  // An edit reads as the range replaced, the new bytes, then the caret and digit afterwards. A
  // high digit keeps the old low one, 0x12 becoming 0xA2, and the caret waits on the same byte; a
  // low digit completes the byte and moves on. Past the end or over a selection there is no old
  // digit to keep, so the low one starts as 0: 5 gives 0x50.
  const Case cases[] = {
      {0, 0, 0, 0, 0xA, {0, 1, bytes({0xA2}), 0, 1}},
      {0, 0, 0, 1, 0xA, {0, 1, bytes({0x1A}), 1, 0}},
      {1, 1, 1, 1, 0x0, {1, 2, bytes({0x30}), 2, 0}},
      {2, 2, 2, 0, 0x5, {2, 2, bytes({0x50}), 2, 1}},  // past the last byte
      {0, 2, 2, 0, 0xF, {0, 2, bytes({0xF0}), 0, 1}},  // over a selection
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_digit(text, c.from, c.to, c.caret, c.digit, c.value), c.edit)
        << c.from << "-" << c.to << " caret " << c.caret << "." << c.digit << " value " << c.value;
  }
}

TEST(HexEditing, BytesGoOverTheTextFromTheCaretOrInPlaceOfTheSelection) {
  struct Case {
    int from, to, caret;
    std::string bytes;
    ByteEdit edit;
  };
  // Without a selection the replaced range is as long as the new bytes but stops at the end of the
  // text: three bytes at 3 in "abcd" replace one and add two, leaving the caret at 6. A selection
  // is replaced whole, so one byte over two shortens the text.
  const Case cases[] = {
      {1, 1, 1, "XY", {1, 3, "XY", 3, 0}},
      {3, 3, 3, "XYZ", {3, 4, "XYZ", 6, 0}},
      {4, 4, 4, "X", {4, 4, "X", 5, 0}},
      {1, 3, 1, "Z", {1, 3, "Z", 2, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytes_over("abcd", c.from, c.to, c.caret, c.bytes), c.edit) << c.from << "-" << c.to << " " << c.bytes;
  }
  // The empty range makes this an insertion, and the caret stays on the new byte's high digit so
  // that the next two digits fill it in.
  EXPECT_EQ(zero_byte_at(2), (ByteEdit{2, 2, bytes({0}), 2, 0}));
}

// Cells with their own colours, as a hex row is painted, are clipped as a text is.
TEST(Painter, CellsAreClippedAsText) {
  std::vector<Cell> cells;
  for (char c : std::string("abcdefghij")) cells.push_back({static_cast<std::uint8_t>(c), kRed, kBlue});
  // In turn: cut on both sides, cut on the right, a row below the clip, and a start beyond the
  // right edge.
  for (const auto& [row, column] : {std::pair{0, -1}, std::pair{1, 3}, std::pair{2, 0}, std::pair{0, 9}}) {
    Screen by_cells(2, 10), by_text(2, 10);
    // The dots show which cells the painter left alone.
    for (Screen* screen : {&by_cells, &by_text}) screen->clear({'.', kBlack, kBlack});
    Painter(by_cells, {0, 2, 2, 5}, 0, 1).cells(row, column, cells);  // columns 2 to 6, the origin at 1
    Painter(by_text, {0, 2, 2, 5}, 0, 1).text(row, column, "abcdefghij", kRed, kBlue);
    EXPECT_EQ(by_cells, by_text) << row << "," << column;
  }
  Screen screen(2, 10);
  screen.clear({'.', kBlack, kBlack});
  // Checked against fixed text as well, since two equally wrong painters would agree with each
  // other. Column -1 with the origin at 1 puts 'a' in screen column 0, so 'c' is the first letter
  // inside the clip.
  Painter(screen, {0, 2, 2, 5}, 0, 1).cells(0, -1, cells);
  EXPECT_EQ(screen.row_bytes(0), "..cdefg...");
}

// The memory block's box in its hex view: 8 x 80 with a single border, 6 rows inside.
void shape_as_memory_block(TextBox& box) {
  box.set_multi_line(true);
  box.set_border_style(kSingleBorder);
  box.set_height(8);
  box.set_width(80);
  // The colour tests below compare against this pair: unselected cells show it as it is, selected
  // ones inverted.
  box.set_fore_colour(kBlack);
  box.set_back_colour(kLightGrey);
}

Events typed(std::string_view text) {
  Events events;
  for (char c : text) events.push_back(Event::character(static_cast<std::uint8_t>(c)));
  return events;
}

// A paste as the terminal's decoder delivers it: its last character marked.
Events pasted(std::string_view text) {
  Events events;
  for (char c : text) events.push_back(Event::character(static_cast<std::uint8_t>(c), kPasted));
  // back() on an empty vector is undefined, so an empty paste stays an empty list. The mark is
  // added to kPasted, not put in its place.
  if (!events.empty()) events.back().modifiers |= kPasteLast;
  return events;
}

// Takes the left side by value and appends to that copy, so the key lists joined in the case
// tables stay unchanged.
Events operator+(Events a, const Events& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Events key(Key k, std::uint8_t modifiers = 0) { return {Event::key_press(k, modifiers)}; }
// Ctrl+T switches between the hex and glyph columns, so sending it a second time returns to the
// first.
const Events kColumnSwitch = {Event::character('T', kCtrl)};

// Names the failing case in a message by the keys it sent.
std::string printed(const Events& events) {
  std::string text;
  for (const Event& event : events) text += event.to_string() + "; ";
  return text;
}

// Keys in the hex view of a box that is in a form, so that its beeps are counted.
class HexBox : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, which must stay backend, app, form,
  // box, because each is built from the one before it.
  HexBox() : app(backend), form(app, "Test"), box(form.add<TextBox>(form, "text1")) {
    form.set_height(12);
    form.set_width(82);
    shape_as_memory_block(box);
    box.set_byte_codes(true);
  }

  // The selection is set last because its offsets refer to the text just given. Cases run one
  // after another on the same box and rely on this to put the caret back on the high digit, even
  // if the case before ended on a low one.
  void start(const std::string& text, int anchor, int caret) {
    box.set_text(text);
    box.set_hex_view(true);
    box.set_selection(anchor, caret);
  }
  void send(const Events& events) {
    // Keys go straight to the box, so the tests need no focus and no dispatch through the form.
    for (const Event& event : events) box.handle_key(event);
  }

  HeadlessBackend backend;
  App app;
  Form form;
  TextBox& box;
};

TEST_F(HexBox, KeysEditByDigitsAndWholeBytes) {
  const std::string first = bytes({0x12, 0x34, 0x56});
  struct Case {
    int anchor, caret;
    Events keys;
    std::string text;
    // digit is 0 on a byte's high digit and 1 on its low digit.
    int caret_after, digit, beeps;
  };
  // Insert puts in a zero byte that the next digits overwrite. After one digit the caret is still
  // on that byte: Backspace removes the byte before it, Delete the half-typed byte itself.
  // Unusable typed keys beep one by one, but a paste is taken or refused as a whole, so "hello"
  // and the odd "4D5" change nothing and beep once. In the glyph column typed characters replace
  // bytes while pasted text is inserted.
  const Case cases[] = {
      {0, 0, typed("a"), bytes({0xA2, 0x34, 0x56}), 0, 1, 0},
      {0, 0, typed("aB"), bytes({0xAB, 0x34, 0x56}), 1, 0, 0},
      {0, 0, typed("aBc"), bytes({0xAB, 0xC4, 0x56}), 1, 1, 0},
      {3, 3, typed("7"), bytes({0x12, 0x34, 0x56, 0x70}), 3, 1, 0},
      {3, 3, typed("7f"), bytes({0x12, 0x34, 0x56, 0x7F}), 4, 0, 0},
      {0, 2, typed("9"), bytes({0x90, 0x56}), 0, 1, 0},
      {1, 1, key(Key::kInsert), bytes({0x12, 0x00, 0x34, 0x56}), 1, 0, 0},
      {1, 1, key(Key::kInsert) + typed("41"), bytes({0x12, 0x41, 0x34, 0x56}), 2, 0, 0},
      {1, 1, typed("a") + key(Key::kBackspace), bytes({0xA4, 0x56}), 0, 0, 0},
      {1, 1, typed("a") + key(Key::kDelete), bytes({0x12, 0x56}), 1, 0, 0},
      {0, 0, key(Key::kRight, kShift) + key(Key::kRight, kShift) + key(Key::kDelete), bytes({0x56}), 0, 0, 0},
      {1, 1, typed("a") + key(Key::kRight), first.substr(0, 1) + bytes({0xA4, 0x56}), 2, 0, 0},
      {0, 0, typed("g") + typed(" ") + key(Key::kEnter), first, 0, 0, 3},
      // The glyph column: typed characters replace bytes.
      {0, 0, kColumnSwitch + typed("AB"), "AB" + first.substr(2), 2, 0, 0},
      {3, 3, kColumnSwitch + typed("A"), first + "A", 4, 0, 0},
      {0, 0, kColumnSwitch + typed("A") + kColumnSwitch + typed("0"), "A" + bytes({0x04, 0x56}), 1, 1, 0},
      // Ctrl+V and a code types as in the character view: an inserted byte.
      {1, 1, Events{Event::character('V', kCtrl)} + typed("x41"), bytes({0x12, 'A', 0x34, 0x56}), 2, 0, 0},
      // Pastes: hex pairs into the hex column, over the bytes from the caret; text as text
      // into the glyph column.
      {0, 0, pasted("4D 5A"), bytes({0x4D, 0x5A, 0x56}), 2, 0, 0},
      {3, 3, pasted("4d5a\r\n9000"), first + bytes({0x4D, 0x5A, 0x90, 0x00}), 7, 0, 0},
      {0, 3, pasted("FF"), bytes({0xFF}), 1, 0, 0},
      {1, 1, pasted("hello"), first, 1, 0, 1},
      {1, 1, pasted("4D5"), first, 1, 0, 1},
      {1, 1, kColumnSwitch + pasted("ab"), first.substr(0, 1) + "ab" + first.substr(1), 3, 0, 0},
  };
  for (const Case& c : cases) {
    // The backend's count runs on through all the cases, so the difference is compared.
    const int beeps_before = backend.beeps();
    start(first, c.anchor, c.caret);
    send(c.keys);
    EXPECT_EQ(box.text(), c.text) << printed(c.keys);
    EXPECT_EQ(box.selection_start(), c.caret_after) << printed(c.keys);
    EXPECT_EQ(box.selection_length(), 0) << printed(c.keys);
    EXPECT_EQ(box.caret_digit(), c.digit) << printed(c.keys);
    EXPECT_EQ(backend.beeps() - beeps_before, c.beeps) << printed(c.keys);
    // Setting the text and selection is not relied on to leave the glyph column, so a case that
    // ended there switches back before the next one types hex digits.
    if (box.caret_in_glyphs()) send(kColumnSwitch);
  }
}

TEST_F(HexBox, APasteIsTakenWholeAtItsEndOrAtTheNextKey) {
  start(bytes({0x12, 0x34}), 0, 0);
  std::vector<std::string> changes;
  // Set after start, so that the list holds just the changes made by the pastes.
  box.on_change = [this, &changes] { changes.push_back(box.text()); };
  send(pasted("41 42"));
  EXPECT_EQ(changes, std::vector<std::string>{"AB"}) << "one change for the whole paste";

  // A paste whose end the terminal never marked ends at the next key.
  Events unmarked = pasted("43");
  // Plain assignment drops the kPasteLast mark that pasted() put on the last character.
  unmarked.back().modifiers = kPasted;
  send(unmarked);
  // Still the old text: the pasted characters are held back until the paste is known to have
  // ended.
  EXPECT_EQ(box.text(), "AB");
  send(key(Key::kLeft));
  EXPECT_EQ(box.text(), "ABC");
  // The paste is applied before the key acts: the caret goes to 3 behind the new byte, then Left
  // takes it to 2.
  EXPECT_EQ(box.selection_start(), 2);
}

// Paints the box alone and gives its rows inside the border.
std::vector<std::string> inside_rows(const TextBox& box) {
  Screen screen(box.height(), box.width());
  Painter painter(screen, {0, 0, box.height(), box.width()});
  box.paint(painter);
  std::vector<std::string> rows;
  // Skips the border on all four sides; the fixed 78 fits the 80-column box that
  // shape_as_memory_block sets up.
  for (int row = 1; row < box.height() - 1; ++row) rows.push_back(screen.row_bytes(row).substr(1, 78));
  return rows;
}

std::string blank_row() { return std::string(78, ' '); }

TEST(TextBoxHexView, RowsShowTheFilePositionsOfTheirFirstBytes) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(counting(40));
  // The first value is the position of byte 0, the second the widest one, which sets the position
  // cells: 2560 needs four. Rows then start at 1001, 1017 and 1033.
  box.set_hex_positions(1001, 2560);
  box.set_hex_view(true);
  const std::vector<std::string> rows = inside_rows(box);
  EXPECT_EQ(rows[0], "1001  00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  " + counting(16) + "      ");
  EXPECT_EQ(rows[1].substr(0, 30), "1017  10 11 12 13 14 15 16 17 ");
  // The last row has 8 bytes. Its digits end at column 29, 27 blanks lead to the glyphs in column
  // 56, and 14 blanks fill the 78 cells after them.
  EXPECT_EQ(rows[2], "1033  20 21 22 23 24 25 26 27" + std::string(27, ' ') + counting(40).substr(32) +
                         std::string(14, ' '));
  EXPECT_EQ(rows[3], blank_row());

  box.set_text("");
  EXPECT_EQ(inside_rows(box), std::vector<std::string>(6, blank_row())) << "an empty block shows no row";
  ASSERT_TRUE(box.cursor().has_value());
  // Even without a row the cursor stands where the first digit would go: one border cell, four
  // position cells and two blanks.
  EXPECT_EQ(box.cursor()->column, 1 + 6);
}

TEST(TextBoxHexView, TheSelectionIsInvertedInBothColumns) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(counting(16));
  box.set_hex_positions(1, 16);  // the first digit in column 4, the first glyph in 54
  box.set_hex_view(true);
  box.set_selection(2, 5);
  Screen screen(8, 80);
  Painter painter(screen, {0, 0, 8, 80});
  box.paint(painter);
  for (int column = 1; column < 79; ++column) {
    const int at = column - 1;
    // Bytes 2 to 4 are selected, the end 5 being exclusive. In the hex column the bar runs
    // unbroken from cell 10 to 17, blanks between the pairs included, but not the blank after the
    // last pair. The glyphs are cells 56 to 58.
    const bool selected = (at >= 4 + 2 * 3 && at <= 4 + 4 * 3 + 1) || (at >= 54 + 2 && at <= 54 + 4);
    EXPECT_EQ(screen.at(1, column).back, selected ? kBlack : kLightGrey) << "cell " << at;
  }
}

TEST(TextBoxHexView, ChangedAndDifferingBytesAreMarkedInBothColumnsAndInvertedWhereSelected) {
  TextBox box("text1");
  shape_as_memory_block(box);
  std::string text = counting(16);
  box.set_text(text);
  // Set while the text is still unchanged, so bytes 3, 4 and 9, altered below, are the ones that
  // count as changed.
  box.set_marked_against(text);
  text[3] = 'x';
  text[4] = 'y';
  text[9] = 'z';
  box.set_text(text);
  std::string other = text;  // another file, whose bytes 9 and 10 differ from the block's
  other[9] = other[10] = '?';
  box.set_counterpart(TextBox::Counterpart{other, false});
  box.set_hex_positions(1, 16);  // the first digit in column 4, the first glyph in 54
  box.set_hex_view(true);
  // Covers the changed byte 4 and the unchanged byte 5, to show a selection with and without a
  // mark.
  box.set_selection(4, 6);
  Screen screen(8, 80);
  Painter painter(screen, {0, 0, 8, 80});
  box.paint(painter);
  const auto look = [&](int cell) { return std::pair{screen.at(1, 1 + cell).fore, screen.at(1, 1 + cell).back}; };
  // The extra cell is the wider gap before byte 8: byte 9 has its digits at 4 + 27 + 1 = 32 and
  // 33.
  const auto digits = [](int byte) { return 4 + 3 * byte + (byte >= 8 ? 1 : 0); };
  // A change sets the foreground to red and a difference sets the background to yellow, so both
  // can show on one byte. Under the selection a changed byte has red as its background.
  const std::pair plain{kBlack, kLightGrey}, marked{kRed, kLightGrey}, selected{kLightGrey, kBlack},
      marked_and_selected{kLightGrey, kRed}, differing{kBlack, kYellow}, marked_and_differing{kRed, kYellow};
  const struct {
    int byte;
    std::pair<Colour, Colour> shown;
  } cases[] = {{2, plain},           {3, marked},         {4, marked_and_selected}, {5, selected},
               {9, marked_and_differing}, {10, differing}, {11, plain}};
  for (const auto& c : cases) {
    for (int cell : {digits(c.byte), digits(c.byte) + 1, 54 + c.byte}) {
      EXPECT_EQ(look(cell), (std::pair<std::uint8_t, std::uint8_t>{c.shown.first, c.shown.second}))
          << "byte " << c.byte << ", cell " << cell;
    }
  }
}

TEST(TextBoxHexView, TheCaretStaysOnItsByteAcrossViewsAndStandsOnItsDigit) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(std::string(1000, 'x'));
  box.set_hex_positions(1, 1000);  // the first digit in column 6
  box.set_selection_start(500);    // character grid row 6 of 78 cells, at 32
  box.set_hex_view(true);
  EXPECT_EQ(box.selection_start(), 500);
  ASSERT_TRUE(box.cursor().has_value());
  // A copy, because the keys below move the cursor and are measured against this place.
  const Cursor on_high = *box.cursor();
  EXPECT_EQ(on_high.column, 1 + 6 + 4 * 3);  // byte 4 of hex row 31
  EXPECT_TRUE(on_high.overwrite);
  // The character view had byte 78 at the top, which is in hex row 4. Row 31 is below the six rows
  // shown from there, so the view scrolls just until it is the last one, with row 26 at the top.
  EXPECT_EQ(on_high.row, 6) << "the least scroll from the byte that was at the top";
  EXPECT_EQ(inside_rows(box)[5].substr(0, 4), " 497");

  box.handle_key(Event::character('4'));
  EXPECT_EQ(box.cursor()->column, on_high.column + 1) << "on the low digit";
  box.handle_key(Event::character('T', kCtrl));
  EXPECT_EQ(box.cursor()->column, 1 + 56 + 4) << "in the glyph column";

  box.set_hex_view(false);
  EXPECT_EQ(box.selection_start(), 500);
  ASSERT_TRUE(box.cursor().has_value());
  EXPECT_EQ(box.cursor()->column, 1 + 500 % 78);
  // Byte 500 is in character row 6 and the top row is now row 5, so the caret is on the second row
  // inside the border.
  EXPECT_EQ(box.cursor()->row, 2) << "from byte 417 at the top: the row of bytes 390 to 467 first";
}

TEST(TextBoxHexView, PagesTheEndsAndTheWheelScrollByHexRows) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(std::string(1000, 'x'));
  box.set_hex_positions(1, 1000);
  box.set_hex_view(true);
  box.handle_key(Event::key_press(Key::kEnd, kCtrl));
  EXPECT_EQ(box.selection_start(), 1000);
  EXPECT_EQ(inside_rows(box)[0].substr(0, 4), " 913");  // rows 57 to 62, the last with 8 bytes
  EXPECT_EQ(box.cursor()->row, 6);

  box.handle_key(Event::key_press(Key::kPageUp));
  // A page is the six visible rows. View and caret move together, the top from row 57 to 51, so
  // the caret keeps its place on the screen.
  EXPECT_EQ(box.selection_start(), 1000 - 6 * 16);
  EXPECT_EQ(inside_rows(box)[0].substr(0, 4), " 817");

  box.handle_key(Event::key_press(Key::kHome, kCtrl));
  EXPECT_TRUE(box.handle_mouse(Event::wheel(3, 10, false), 3, 10));
  EXPECT_EQ(inside_rows(box)[0].substr(0, 4), "  49") << "three rows down";
  EXPECT_EQ(box.selection_start(), 0) << "the wheel moves the view, not the caret";
  // The caret's row has scrolled out of view, so there is no cursor to show.
  EXPECT_FALSE(box.cursor().has_value());
  box.handle_key(Event::key_press(Key::kRight));
  EXPECT_EQ(inside_rows(box)[0].substr(0, 4), "   1") << "a key brings the caret into view";

  // Thirty notches of three rows would be 90, more than the 57 rows there are to scroll.
  for (int notch = 0; notch < 30; ++notch) box.handle_mouse(Event::wheel(3, 10, false), 3, 10);
  EXPECT_EQ(inside_rows(box)[0].substr(0, 4), " 913") << "no further than the last row";

  box.set_hex_view(false);  // the character view turns by its own rows
  box.handle_key(Event::key_press(Key::kHome, kCtrl));
  // Down, up, down leaves the top three character rows hidden, and the caret at byte 0 with them;
  // one more notch up brings it back to the first row.
  box.handle_mouse(Event::wheel(3, 10, false), 3, 10);
  box.handle_mouse(Event::wheel(3, 10, true), 3, 10);
  box.handle_mouse(Event::wheel(3, 10, false), 3, 10);
  EXPECT_EQ(box.cursor(), std::nullopt);
  box.handle_mouse(Event::wheel(3, 10, true), 3, 10);
  ASSERT_TRUE(box.cursor().has_value());
  EXPECT_EQ(box.cursor()->row, 1);
}

TEST(TextBoxHexView, AClickPlacesTheCaretOnTheByteAndDigitClicked) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(std::string(100, 'x'));
  box.set_hex_positions(1, 100);  // the first digit in column 5, the first glyph in 55
  box.set_hex_view(true);
  struct Case {
    int row, column;  // in the box, the border at row 0 and column 0
    int caret, digit;
    bool glyphs;
  };
  // The columns are the border, the first digit, three cells a byte and one more from byte 8 on.
  // In the last case 5 + 45 + 1 + 1 is the low digit of byte 15, and the sixth row starts at byte
  // 80, which gives 95.
  const Case cases[] = {
      {2, 1 + 5 + 3 * 3 + 1, 16 + 3, 1, false},
      {1, 1 + 5 + 8 * 3 + 1, 8, 0, false},
      {3, 1 + 55 + 15, 47, 0, true},
      {1, 1 + 2, 0, 0, false},           // on the position: the row's first byte
      {6, 1 + 5 + 15 * 3 + 2, 95, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(box.handle_mouse(Event::click(c.row, c.column), c.row, c.column));
    EXPECT_EQ(box.selection_start(), c.caret) << c.row << "," << c.column;
    EXPECT_EQ(box.caret_digit(), c.digit) << c.row << "," << c.column;
    EXPECT_EQ(box.caret_in_glyphs(), c.glyphs) << c.row << "," << c.column;
  }
  // Past the end of the short last row (bytes 96 to 99): the caret after the last byte.
  box.handle_key(Event::key_press(Key::kEnd, kCtrl));
  // Ctrl+End has scrolled by one row, so the sixth row is now the short one. A click on its absent
  // byte 10 would mean 106, which is limited to the text's length of 100 and to the high digit.
  EXPECT_TRUE(box.handle_mouse(Event::click(6, 1 + 5 + 10 * 3 + 1), 6, 1 + 5 + 10 * 3 + 1));
  EXPECT_EQ(box.selection_start(), 100);
  EXPECT_EQ(box.caret_digit(), 0);
  EXPECT_FALSE(box.handle_mouse(Event::click(7, 10), 7, 10)) << "the border";
}

}  // namespace
}  // namespace forms
