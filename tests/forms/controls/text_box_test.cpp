/*
 * Checks the text box by feeding it events directly and reading back its text, caret, selection,
 * handlers and painted cells. Most tests build a box, shape it as a 78-column grid or a one-line
 * field, place the caret or selection, press keys and compare. Painting goes to a screen of the
 * box's own size, so row 0 is the top border of a framed box and its text starts at row 1, column
 * 1. One test runs the box inside a form and an app, because key releases for keys the box does
 * not use appear there and not in direct calls.
 */
#include "forms/controls/text_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/controls/app.h"
#include "forms/controls/form.h"
#include "forms/terminal/headless_backend.h"

namespace forms {
namespace {

constexpr char kVertical = '\xB3';  // the single border's side

// The memory block's box: 8 x 80 with a single border, a 6 x 78 grid inside.
void shape_as_memory_block(TextBox& box) {
  box.set_multi_line(true);
  box.set_border_style(kSingleBorder);
  box.set_height(8);
  box.set_width(80);
}

// The file-name box: one line, 3 x 23 with a single border, 21 cells inside.
void shape_as_file_name(TextBox& box) {
  box.set_border_style(kSingleBorder);
  box.set_height(3);
  box.set_width(23);
}

// Drops the result of handle_key; tests that care whether the key was used call handle_key
// themselves.
void press(TextBox& box, Key key, std::uint8_t modifiers = 0) { box.handle_key(Event::key_press(key, modifiers)); }

void type(TextBox& box, std::string_view bytes) {
  // The cast keeps bytes from 0x80 up, such as \xFF, from turning negative where char is signed.
  for (char byte : bytes) box.handle_key(Event::character(static_cast<std::uint8_t>(byte)));
}

// The start goes first because the length is limited to what remains after it: start 2 and length
// 10 in a five-byte text select 3 bytes.
void select(TextBox& box, int start, int length) {
  box.set_selection_start(start);
  box.set_selection_length(length);
}

// Byte i of the grid shows the letter of its 78-cell row: row 0 'A', row 1 'B', ...
std::string row_letters(int length) {
  // With 500 bytes, rows A to F take 6 * 78 = 468 and row G gets the remaining 32, so a painted
  // row tells which grid row it came from.
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('A' + i / 78));
  return text;
}

std::string framed(std::string inside) { return kVertical + inside + kVertical; }

// The painter covers the whole screen from 0, 0, so screen coordinates equal coordinates within
// the box.
Screen paint(const TextBox& box) {
  Screen screen(box.height(), box.width());
  Painter painter(screen, {0, 0, box.height(), box.width()});
  box.paint(painter);
  return screen;
}

TEST(TextBox, TypingInsertsReplacesOrOverwrites) {
  struct Case {
    const char* text;
    int start, length;
    bool overwrite;
    std::string typed, expected;
    int caret;
  };
  // The last case gives its length explicitly because the zero byte would otherwise end the
  // string. It also shows that a typed CR which is not marked as pasted goes in as one byte,
  // without an LF.
  const Case cases[] = {
      {"abc", 1, 0, false, "X", "aXbc", 2},
      {"abc", 3, 0, false, "XY", "abcXY", 5},
      {"abc", 1, 2, false, "X", "aX", 2},
      {"abc", 0, 3, false, "X", "X", 1},         // the whole text selected, as on focus
      {"abc", 1, 0, true, "XY", "aXY", 3},
      {"abc", 2, 0, true, "XYZ", "abXYZ", 5},    // overwriting past the end appends
      {"abcd", 1, 2, true, "X", "aXd", 2},       // a selection is replaced, not overwritten
      {"", 0, 0, false, std::string("\x00\xFF\r", 3), std::string("\x00\xFF\r", 3), 3},
  };
  for (const Case& c : cases) {
    TextBox box("t");
    box.set_text(c.text);
    // A new box inserts; Insert switches it to overwriting.
    if (c.overwrite) press(box, Key::kInsert);
    select(box, c.start, c.length);
    type(box, c.typed);
    EXPECT_EQ(box.text(), c.expected) << c.text << " + " << c.typed;
    EXPECT_EQ(box.selection_start(), c.caret) << c.text << " + " << c.typed;
    EXPECT_EQ(box.selection_length(), 0) << c.text << " + " << c.typed;
  }
}

TEST(TextBox, BackspaceAndDeleteRemoveTheSelectionOrOneByte) {
  struct Case {
    int start, length;
    Key key;
    const char* expected;
    int caret;
  };
  // Backspace at 0 and Delete at 4, the end of the text, have nothing to remove and leave the
  // caret where it is. With a selection both keys remove just the selection, and the caret ends at
  // its start.
  const Case cases[] = {
      {1, 0, Key::kBackspace, "bcd", 0}, {0, 0, Key::kBackspace, "abcd", 0},
      {1, 0, Key::kDelete, "acd", 1},    {4, 0, Key::kDelete, "abcd", 4},
      {1, 2, Key::kBackspace, "ad", 1},  {1, 2, Key::kDelete, "ad", 1},
  };
  for (const Case& c : cases) {
    TextBox box("t");
    box.set_text("abcd");
    select(box, c.start, c.length);
    press(box, c.key);
    EXPECT_EQ(box.text(), c.expected) << c.start << "+" << c.length << " key " << Event::key_press(c.key);
    EXPECT_EQ(box.selection_start(), c.caret) << c.start << "+" << c.length << " key " << Event::key_press(c.key);
  }
}

TEST(TextBox, EnterInsertsCrLfOnlyInAMultiLineBox) {
  TextBox grid("text1");
  shape_as_memory_block(grid);
  grid.set_text("abcd");
  // Selects "bc", so Enter replaces two bytes with CR LF and the caret lands behind both, at 1 + 2
  // = 3.
  select(grid, 1, 2);
  EXPECT_TRUE(grid.wants_enter());
  EXPECT_TRUE(grid.handle_key(Event::key_press(Key::kEnter)));
  EXPECT_EQ(grid.text(), "a\r\nd");
  EXPECT_EQ(grid.selection_start(), 3);

  TextBox line("txtOpenFile");
  shape_as_file_name(line);
  line.set_text("abcd");
  EXPECT_FALSE(line.wants_enter());
  // False reports the key as unused, so a one-line box does not swallow Enter.
  EXPECT_FALSE(line.handle_key(Event::key_press(Key::kEnter)));
  EXPECT_EQ(line.text(), "abcd");
}

TEST(TextBox, CaretMovesOnTheGrid) {
  struct Case {
    int from;
    Key key;
    std::uint8_t modifiers;
    int to;
  };
  // The 1000 bytes fill 12 rows of 78 and leave 64 in the last. Up and Down move by 78 and stop at
  // the ends of the text: 50 goes up to 0, and 950 goes down to 1000 rather than 1028. End from
  // 100 gives 155, the last cell of that row, since 156 already belongs to the next. A page is the
  // six visible rows, so 10 + 6 * 78 = 478.
  const Case cases[] = {
      {100, Key::kUp, 0, 22},         {50, Key::kUp, 0, 0},           {22, Key::kDown, 0, 100},
      {950, Key::kDown, 0, 1000},     {100, Key::kHome, 0, 78},       {156, Key::kHome, 0, 156},
      {100, Key::kEnd, 0, 155},       {950, Key::kEnd, 0, 1000},      {150, Key::kHome, kCtrl, 0},
      {5, Key::kEnd, kCtrl, 1000},    {0, Key::kLeft, 0, 0},          {1000, Key::kRight, 0, 1000},
      {10, Key::kPageDown, 0, 478},   {478, Key::kPageUp, 0, 10},     {100, Key::kPageUp, 0, 0},
      {900, Key::kPageDown, 0, 1000},
  };
  for (const Case& c : cases) {
    TextBox box("text1");
    shape_as_memory_block(box);
    box.set_text(std::string(1000, 'x'));
    box.set_selection_start(c.from);
    press(box, c.key, c.modifiers);
    EXPECT_EQ(box.selection_start(), c.to) << c.from << " " << Event::key_press(c.key, c.modifiers);
  }
}

TEST(TextBox, SingleLineHomeAndEndGoToTheEndsOfTheText) {
  struct Case {
    int from;
    Key key;
    bool used;
    int to;
  };
  // Without a grid, Up and Down step one byte back or forward, and the page keys are reported as
  // unused. Home and End ignore the 21-cell view and go to 0 and 100.
  const Case cases[] = {
      {60, Key::kHome, true, 0}, {10, Key::kEnd, true, 100},     {10, Key::kUp, true, 9},
      {10, Key::kDown, true, 11}, {10, Key::kPageDown, false, 10}, {10, Key::kPageUp, false, 10},
  };
  for (const Case& c : cases) {
    TextBox box("txtOpenFile");
    shape_as_file_name(box);
    box.set_text(std::string(100, 'x'));
    box.set_selection_start(c.from);
    EXPECT_EQ(box.handle_key(Event::key_press(c.key)), c.used) << Event::key_press(c.key);
    EXPECT_EQ(box.selection_start(), c.to) << Event::key_press(c.key);
  }
}

TEST(TextBox, ShiftExtendsTheSelectionAndPlainMovementClearsIt) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(std::string(300, 'x'));
  box.set_selection_start(5);
  // The anchor stays at 5 while the caret goes to 8. The selection is reported by its lower end
  // and its length, whichever side the caret is on.
  for (int i = 0; i < 3; ++i) press(box, Key::kRight, kShift);
  EXPECT_EQ(box.selection_start(), 5);
  EXPECT_EQ(box.selection_length(), 3);

  press(box, Key::kHome, kShift);  // the caret passes the anchor
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(box.selection_length(), 5);

  // The caret drops a row from 0 to 78 and passes the anchor again, so the selection runs from 5
  // to 78, which is 73 bytes.
  press(box, Key::kDown, kShift);
  EXPECT_EQ(box.selection_start(), 5);
  EXPECT_EQ(box.selection_length(), 73);

  // Plain movement starts from the caret at 78, not from the start of the selection, hence 77.
  press(box, Key::kLeft);
  EXPECT_EQ(box.selection_start(), 77);
  EXPECT_EQ(box.selection_length(), 0);
}

TEST(TextBox, SelectionSettersClampToTheText) {
  struct Case {
    int start, length, want_start, want_length;
  };
  // A start outside 0 to 5 is pulled to the nearer end, and a negative length becomes 0. At start
  // 5 nothing is left to select, so a length of 2 becomes 0 as well.
  const Case cases[] = {
      {2, 2, 2, 2}, {-3, 1, 0, 1}, {9, 1, 5, 0}, {2, 10, 2, 3}, {2, -1, 2, 0}, {5, 2, 5, 0},
  };
  for (const Case& c : cases) {
    TextBox box("t");
    box.set_text("abcde");
    select(box, c.start, c.length);
    EXPECT_EQ(box.selection_start(), c.want_start) << c.start << "+" << c.length;
    EXPECT_EQ(box.selection_length(), c.want_length) << c.start << "+" << c.length;
  }
}

TEST(TextBox, SetTextPutsTheCaretAndTheViewAtTheStart) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(row_letters(500));
  // Byte 490 lies in grid row 6, below the six rows first in view, so the box has to scroll. The
  // second set_text must undo that scroll, or the first painted row would not be the A row.
  select(box, 490, 5);
  box.set_text(row_letters(400));
  EXPECT_EQ(box.selection_start(), 0);
  EXPECT_EQ(box.selection_length(), 0);
  EXPECT_EQ(paint(box).row_bytes(1), framed(std::string(78, 'A')));
}

TEST(TextBox, ViewScrollsByRowsToKeepTheCaretVisible) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(row_letters(500));  // rows A..F full, G holds 32 bytes
  // The caret goes to 500 = 6 * 78 + 32, which is grid row 6, column 32. The view moves down just
  // one row, so B is on top and the caret is on the last inner row.
  press(box, Key::kEnd, kCtrl);
  Screen screen = paint(box);
  EXPECT_EQ(screen.row_bytes(1), framed(std::string(78, 'B')));
  EXPECT_EQ(screen.row_bytes(6), framed(std::string(32, 'G') + std::string(46, ' ')));
  ASSERT_TRUE(box.cursor().has_value());
  EXPECT_EQ(box.cursor()->row, 6);
  EXPECT_EQ(box.cursor()->column, 1 + 32);

  // A page up takes the caret to 32 in grid row 0, so the view has to follow it back to the A row.
  press(box, Key::kPageUp);
  EXPECT_EQ(paint(box).row_bytes(1), framed(std::string(78, 'A')));
  EXPECT_EQ(box.selection_start(), 500 - 6 * 78);
}

TEST(TextBox, CaretAfterAFullLastRowStandsOnTheNextRow) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(row_letters(6 * 78));
  // Position 468 is one past the last byte and falls on grid row 6, column 0. The view scrolls one
  // row to show that empty row, which moves F up to screen row 5.
  box.set_selection_start(6 * 78);
  Screen screen = paint(box);
  EXPECT_EQ(screen.row_bytes(5), framed(std::string(78, 'F')));
  EXPECT_EQ(screen.row_bytes(6), framed(std::string(78, ' ')));
  ASSERT_TRUE(box.cursor().has_value());
  EXPECT_EQ(box.cursor()->row, 6);
  EXPECT_EQ(box.cursor()->column, 1);
}

TEST(TextBox, SingleLineScrollsSidewaysToTheCaret) {
  TextBox box("txtOpenFile");
  shape_as_file_name(box);
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 bytes in 21 cells
  type(box, name);
  // The caret behind byte 25 needs a cell of its own, so the 21 cells show the last 20 bytes and a
  // blank. With the border, the cursor is at column 1 + 20 = 21.
  EXPECT_EQ(paint(box).row_bytes(1), framed(name.substr(5) + " "));
  ASSERT_TRUE(box.cursor().has_value());
  EXPECT_EQ(box.cursor()->column, 21);

  // The view scrolls back as far as the caret needs, here to byte 0, and the text fills all 21
  // cells.
  press(box, Key::kHome);
  EXPECT_EQ(paint(box).row_bytes(1), framed(name.substr(0, 21)));
  EXPECT_EQ(box.cursor()->column, 1);
}

TEST(TextBox, SelectedCellsArePaintedInSwappedColours) {
  TextBox box("t");
  // There is no border here, so column 0 holds byte 0. Columns 6 and 7 lie past the text but still
  // take the box's colours.
  box.set_width(8);
  box.set_fore_colour(kBlack);
  box.set_back_colour(kLightGrey);
  box.set_text("abcdef");
  select(box, 1, 3);
  const Screen screen = paint(box);
  EXPECT_EQ(screen.row_bytes(0), "abcdef  ");
  for (int column = 0; column < 8; ++column) {
    const bool selected = column >= 1 && column < 4;
    EXPECT_EQ(screen.at(0, column).fore, selected ? kLightGrey : kBlack) << column;
    EXPECT_EQ(screen.at(0, column).back, selected ? kBlack : kLightGrey) << column;
  }
}

// Bytes that differ from their counterparts, or that have none where the counterpart ends,
// are drawn on the difference colour; past a counterpart that does not end, nothing is.
TEST(TextBox, BytesThatDifferFromTheirCounterpartsAreDrawnOnTheDifferenceColour) {
  TextBox box("t");
  box.set_width(10);
  box.set_fore_colour(kBlack);
  box.set_back_colour(kLightGrey);
  box.set_text("abcdefgh");
  struct Case {
    const char* what;
    TextBox::Counterpart counterpart;
    std::string marked;  // per column: x where the difference colour is
  };
  // The flag says whether the counterpart ends with the bytes given. With "abcde", true marks f, g
  // and h in columns 5 to 7, while false leaves them plain because what follows is not known.
  // Columns 8 and 9 hold no text and are not marked in any case.
  const std::vector<Case> cases = {
      {"the same bytes", {"abcdefgh", false}, "          "},
      {"two runs", {"aXXdeYgh", false}, " xx  x    "},
      {"the counterpart ends", {"abcde", true}, "     xxx  "},
      {"the counterpart goes on unread", {"abcde", false}, "          "},
      {"nothing to compare with", {"", true}, "xxxxxxxx  "},
  };
  for (const Case& c : cases) {
    // One box serves all cases, so each counterpart has to replace the one before it completely.
    box.set_counterpart(c.counterpart);
    const Screen screen = paint(box);
    for (int column = 0; column < 10; ++column) {
      const bool marked = c.marked[static_cast<std::size_t>(column)] == 'x';
      EXPECT_EQ(screen.at(0, column).back, marked ? kYellow : kLightGrey) << c.what << ", column " << column;
      EXPECT_EQ(screen.at(0, column).fore, kBlack) << c.what << ", column " << column;
    }
  }
  select(box, 0, 2);
  box.set_counterpart(TextBox::Counterpart{"aXcdefgh", true});
  const Screen selected = paint(box);
  EXPECT_EQ(selected.at(0, 1).fore, kYellow) << "a selected difference swaps its colours too";
  EXPECT_EQ(selected.at(0, 1).back, kBlack);
  box.set_counterpart(std::nullopt);
  EXPECT_EQ(paint(box).at(0, 5).back, kLightGrey);

  box.set_selection_start(0);
  // The two comparisons use different colours: this one sets the ink and the counterpart sets the
  // ground, so a byte that differs in both shows both.
  box.set_marked_against(std::string("abcdeXgh"));  // byte 5 edited
  box.set_counterpart(TextBox::Counterpart{"abcdeXgh", true});
  const Screen both = paint(box);
  EXPECT_EQ(both.at(0, 5).fore, kRed) << "an edit that differs from its counterpart: red letters";
  EXPECT_EQ(both.at(0, 5).back, kYellow) << "on the difference colour";
  EXPECT_EQ(both.at(0, 4).back, kLightGrey);
}

TEST(TextBox, CursorShowsTheOverwriteModeAndLeavesWithTheView) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(row_letters(500));
  // The cursor is empty when the caret is out of view, so it is checked before it is dereferenced.
  ASSERT_TRUE(box.cursor().has_value());
  EXPECT_FALSE(box.cursor()->overwrite);
  press(box, Key::kInsert);
  EXPECT_TRUE(box.overwrite());
  EXPECT_TRUE(box.cursor()->overwrite);
  // Shrinking the box after the caret was placed leaves the caret out of view until it moves.
  box.set_selection_start(499);
  // Height 3 leaves one inner row, which shows grid row 1, while byte 499 is in grid row 6.
  box.set_height(3);
  EXPECT_FALSE(box.cursor().has_value());
}

TEST(TextBox, ClickPlacesTheCaretInTheGrid) {
  TextBox box("text1");
  shape_as_memory_block(box);
  box.set_text(row_letters(500));
  box.set_selection_start(500);  // the view starts at grid row 1
  // Byte 100 is in grid row 1, which is already in view, so the view stays put. A click on the
  // first inner cell therefore means byte 78, and it also drops the selection.
  select(box, 100, 20);
  EXPECT_TRUE(box.handle_mouse(Event::click(1, 1), 1, 1));
  EXPECT_EQ(box.selection_start(), 78);
  EXPECT_EQ(box.selection_length(), 0);

  box.set_selection_start(499);
  // The cell is grid row 6, column 69, which would be byte 537; the caret stops at the end of the
  // text, 500.
  EXPECT_TRUE(box.handle_mouse(Event::click(6, 70), 6, 70));  // beyond the text's end
  EXPECT_EQ(box.selection_start(), 500);

  EXPECT_FALSE(box.handle_mouse(Event::click(0, 5), 0, 5));  // on the border
  EXPECT_EQ(box.selection_start(), 500);
}

// Records the handlers of a box with the caret and text they saw.
struct EventLog {
  std::vector<std::string> entries;

  // The handlers keep a pointer to this log and a reference to the box, so both must stay alive
  // and in place while events can arrive.
  void attach(TextBox& box) {
    // Reads the box when an event fires, so an entry tells whether the handler ran before or after
    // the text changed.
    auto state = [&box] { return " @" + std::to_string(box.selection_start()) + " " + box.text(); };
    box.on_change = [this, state] { entries.push_back("change" + state()); };
    box.on_key_press = [this, state](int code, int shift) {
      entries.push_back("press " + std::to_string(code) + "/" + std::to_string(shift) + state());
    };
    box.on_key_release = [this, state](int code, int shift) {
      entries.push_back("release " + std::to_string(code) + "/" + std::to_string(shift) + state());
    };
  }
};

// F5, Esc and the other keys the box does not use raised no Key Release, so the inspector
// showed the old block's length after Clear until a key the box used: every key does.
TEST(TextBox, KeyReleaseFollowsEveryKeyThroughTheForm) {
  HeadlessBackend backend;
  App app(backend);
  Form form(app, "Test");
  form.set_height(12);
  form.set_width(82);
  auto& box = form.add<TextBox>(form, "text1");
  // Set before the log is attached, because set_text raises a change that would otherwise be the
  // first entry.
  box.set_text("ab");
  shape_as_memory_block(box);
  EventLog log;
  log.attach(box);
  backend.type("x")
      .key(Key::kLeft, kShift)
      .key(Key::kF1)
      .alt('q')
      .key(Key::kEnter)
      .key(Key::kBackspace)
      .key(Key::kHome)
      .key(Key::kBackspace)
      .then([&form] { form.hide(); })
      .key(Key::kF12);  // the step runs while the loop waits for this key
  app.show_modal(form);

  // Just the typed x raises a press, and it comes before the change, with the old text. Shift+Left
  // selects the x, so Enter replaces it with CR LF. Backspace then removes the LF alone, leaving
  // the CR. F1, Alt+Q and the last Backspace change nothing and still raise a release.
  const std::vector<std::string> expected = {
      "press 120/0 @0 ab",     "change @1 xab",     "release 120/0 @1 xab",  "release 37/1 @0 xab",
      "release 112/0 @0 xab",  "release 81/4 @0 xab",
      "change @2 \r\nab",      "release 13/0 @2 \r\nab", "change @1 \rab",  "release 8/0 @1 \rab",
      "release 36/0 @0 \rab",  "release 8/0 @0 \rab",
  };
  EXPECT_EQ(log.entries, expected);
}

// A pasted line end arrives as a lone CR (as most terminals send it) while Enter puts in
// CR LF: each line end of a paste, whatever its form, must put in what Enter does.
TEST(TextBox, APastedLineEndPutsInWhatEnterDoes) {
  struct Case {
    std::string pasted, expected;
  };
  // A CR with an LF right behind it is one line end, while two CRs or two LFs are two. The box
  // therefore has to remember a pasted CR until the next event.
  const Case cases[] = {
      {"a\rb", "a\r\nb"},       {"a\nb", "a\r\nb"},           {"a\r\nb", "a\r\nb"},
      {"a\r\rb", "a\r\n\r\nb"}, {"a\n\nb", "a\r\n\r\nb"}, {"a\r\n\r\n", "a\r\n\r\n"},
  };
  for (const Case& c : cases) {
    TextBox box("text1");
    shape_as_memory_block(box);
    // The LF of a pasted CR LF adds no second line end, yet it must still be reported as used.
    for (char byte : c.pasted) EXPECT_TRUE(box.handle_key(Event::character(static_cast<std::uint8_t>(byte), kPasted)));
    EXPECT_EQ(box.text(), c.expected) << "pasted " << ::testing::PrintToString(c.pasted);
    EXPECT_EQ(box.selection_start(), static_cast<int>(c.expected.size()));
  }
  // A key between a pasted CR and a pasted LF makes them two line ends.
  TextBox box("text1");
  shape_as_memory_block(box);
  box.handle_key(Event::character('\r', kPasted));
  // The caret is already at the end, so End moves nothing; the key press by itself separates the
  // CR from the LF.
  press(box, Key::kEnd);
  box.handle_key(Event::character('\n', kPasted));
  EXPECT_EQ(box.text(), "\r\n\r\n");
}

TEST(TextBox, ChangeIsRaisedOnlyWhenTheTextReallyChanges) {
  TextBox box("t");
  EventLog log;
  log.attach(box);
  box.set_text("abc");
  // The same text again raises no change.
  box.set_text("abc");
  select(box, 1, 1);
  press(box, Key::kInsert);
  type(box, "b");  // overwrites the selected "b" with "b"
  box.set_selection_start(3);
  press(box, Key::kDelete);
  box.set_text("");
  // Typing b over the selected b raises press and release but no change, and the caret still moves
  // from 1 to 2. Delete at the end raises a release alone.
  const std::vector<std::string> expected = {
      "change @0 abc",         "release 45/0 @1 abc", "press 98/0 @1 abc",
      "release 98/0 @2 abc",   "release 46/0 @3 abc", "change @0 ",
  };
  EXPECT_EQ(log.entries, expected);
}

TEST(TextBox, KeysTheBoxDoesNotUseRaiseNothing) {
  // Passed straight to handle_key, these raise no release either. A release for an unused key
  // comes when the key arrives through the form.
  const Event unused[] = {
      Event::key_press(Key::kTab),    Event::key_press(Key::kEscape),  Event::key_press(Key::kF5),
      Event::alt('x'),                Event::character('c', kCtrl),    Event::key_press(Key::kLeft, kAlt),
      Event::click(0, 0),
  };
  for (bool multi_line : {false, true}) {
    TextBox box("t");
    box.set_multi_line(multi_line);
    box.set_text("abc");
    EventLog log;
    log.attach(box);
    for (const Event& event : unused) EXPECT_FALSE(box.handle_key(event)) << event << " multi-line " << multi_line;
    EXPECT_EQ(box.text(), "abc");
    EXPECT_TRUE(log.entries.empty()) << "multi-line " << multi_line;
  }
}

// What an edit told its handler, in a line a table can hold.
std::string described(const TextEdit& edit) {
  // Indexed by the numeric value of the kind, so the words must stay in the order of the
  // enumeration.
  static const char* const kinds[] = {"typed", "back", "delete", "pasted", "code"};
  return std::string(kinds[static_cast<int>(edit.kind)]) + " @" + std::to_string(edit.from) + " -" +
         std::string(edit.removed) + " +" + std::string(edit.inserted) + " sel " + std::to_string(edit.anchor_before) +
         "," + std::to_string(edit.caret_before) + (edit.follows_edit ? " follows" : "");
}

TEST(TextBox, EveryEditTellsWhatItReplacedAndWhetherAnythingCameBetween) {
  struct Case {
    const char* what;
    std::vector<Event> keys;
    std::vector<std::string> edits;
  };
  const Event ctrl_v = Event::character('V', kCtrl);
  // An edit follows when nothing came between it and the previous one. Left and then Right bring
  // the caret back to 2, but the y still does not follow. The second Backspace finds the caret at
  // 0 and reports no edit. The byte code x41 gives one edit, A, when its last digit arrives. A
  // byte flagged as first of a paste starts a new run, so r does not follow q.
  const Case cases[] = {
      {"typing", {Event::character('x'), Event::character('y')}, {"typed @1 - +x sel 1,1", "typed @2 - +y sel 2,2 follows"}},
      {"over the selection", {Event::key_press(Key::kRight, kShift), Event::character('x')}, {"typed @1 -b +x sel 1,2"}},
      {"a move between", {Event::character('x'), Event::key_press(Key::kLeft), Event::key_press(Key::kRight),
                          Event::character('y')},
       {"typed @1 - +x sel 1,1", "typed @2 - +y sel 2,2"}},
      {"Backspace", {Event::key_press(Key::kBackspace), Event::key_press(Key::kBackspace)},
       {"back @0 -a + sel 1,1"}},
      {"Delete", {Event::key_press(Key::kDelete), Event::key_press(Key::kDelete)},
       {"delete @1 -b + sel 1,1", "delete @1 -c + sel 1,1 follows"}},
      {"Enter", {Event::key_press(Key::kEnter)}, {"typed @1 - +\r\n sel 1,1"}},
      {"overwrite", {Event::key_press(Key::kInsert), Event::character('x')}, {"typed @1 -b +x sel 1,1"}},
      {"a byte code", {ctrl_v, Event::character('x'), Event::character('4'), Event::character('1')},
       {"code @1 - +A sel 1,1"}},
      {"pastes", {Event::character('p', kPasted | kFirstPasted), Event::character('q', kPasted),
                  Event::character('r', kPasted | kFirstPasted)},
       {"pasted @1 - +p sel 1,1", "pasted @2 - +q sel 2,2 follows", "pasted @3 - +r sel 3,3"}},
      {"nothing changed", {Event::key_press(Key::kInsert), Event::character('b')}, {}},
  };
  for (const Case& c : cases) {
    TextBox box("text1");
    shape_as_memory_block(box);
    // Needed for the byte code case, where Ctrl+V makes the next keys spell a byte instead of
    // typing them.
    box.set_byte_codes(true);
    box.set_text("abc");
    box.set_selection_start(1);
    std::vector<std::string> edits;
    box.on_edit = [&edits](const TextEdit& edit) { edits.push_back(described(edit)); };
    for (const Event& key : c.keys) box.handle_key(key);
    EXPECT_EQ(edits, c.edits) << c.what;
  }
}

TEST(TextBox, EditPutsBytesInLikeAKeyAndSetTextIsNoEdit) {
  TextBox box("t");
  box.set_text("abcdef");
  std::vector<std::string> log;
  box.on_edit = [&log](const TextEdit& edit) { log.push_back(described(edit)); };
  box.on_change = [&log] { log.push_back("change"); };
  // Replaces the bytes from 2 up to but not including 4, so "cd" goes and the caret ends behind
  // XYZ at 2 + 3 = 5.
  EXPECT_TRUE(box.edit(2, 4, "XYZ", TextEdit::Kind::kTyped));
  EXPECT_EQ(box.text(), "abXYZef");
  EXPECT_EQ(box.caret(), 5);
  EXPECT_FALSE(box.edit(0, 1, "a", TextEdit::Kind::kTyped)) << "the same byte";
  EXPECT_TRUE(box.edit(5, 99, "", TextEdit::Kind::kErasedAfter)) << "clamped to the text";
  box.set_text("new");
  // The edit handler runs before the change handler. The refused edit left no entry, but it moved
  // the caret to 1, as "sel 1,1" shows, and did not stop the next edit from following. Replacing
  // the text with set_text adds a change without an edit.
  EXPECT_EQ(log, (std::vector<std::string>{"typed @2 -cd +XYZ sel 0,0", "change", "delete @5 -ef + sel 1,1 follows", "change",
                                           "change"}));
}

// A changed byte is drawn red on the box's own grey, also inside the selection (swapped).
TEST(TextBox, BytesThatDifferFromTheTextComparedWithAreDrawnInTheMarkColour) {
  TextBox box("t");
  box.set_width(8);
  box.set_fore_colour(kBlack);
  box.set_back_colour(kLightGrey);
  box.set_text("abcdef");
  box.set_marked_against("abcdef");
  EXPECT_TRUE(box.marks().empty());
  box.set_selection_start(2);
  // The comparison allows for inserted bytes: just the X at 2 is marked, although c, d, e and f
  // have all moved one place and no longer line up with the old text.
  type(box, "X");  // abXcdef
  select(box, 1, 2);
  const Screen screen = paint(box);
  EXPECT_EQ(screen.row_bytes(0), "abXcdef ");
  for (int column = 0; column < 7; ++column) {
    const bool selected = column >= 1 && column < 3;
    // The ink is chosen first and swapped with the ground afterwards, so the selected X shows grey
    // letters on red.
    const int ink = column == 2 ? kRed : kBlack;
    EXPECT_EQ(screen.at(0, column).fore, selected ? kLightGrey : ink) << column;
    EXPECT_EQ(screen.at(0, column).back, selected ? ink : kLightGrey) << column;
  }
  box.set_marked_against(std::nullopt);
  EXPECT_EQ(paint(box).at(0, 2).back, kBlack) << "nothing compared: nothing marked";
  // Comparing with the current text clears the marks, as a new starting point would.
  box.set_marked_against("abXcdef");
  EXPECT_TRUE(box.marks().empty());
}

}  // namespace
}  // namespace forms
