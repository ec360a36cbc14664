/*
 * Opens the values box with F4 and checks the numbers it shows for the bytes at the caret, and the
 * jumps its buttons make. The script is queued on the backend and played by run_script(); cell()
 * and expect_values_of() read the box at once, so they belong inside a queued step while the box
 * is in front. Offsets given to caret_to count from 0 within the block, whereas the Position cell
 * counts from 1 within the file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "editor/block_at.h"
#include "editor/caret_values.h"
#include "forms/controls/label.h"
#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::bytes_at;
using korvex_test::numbered_bytes;

class ValuesTest : public korvex_test::ReachTest {
 protected:
  // The text of a cell of the values box in front ("U16LE", "Position", "Binary").
  std::string cell(const std::string& name) const {
    return app.shown_forms().back()->get<forms::Label>(name).caption();
  }

  bool values_box_shown() const { return app.shown_forms().back()->name() == "ValuesBox"; }

  // What the box must show for these eight (or fewer) bytes at the caret.
  void expect_values_of(const std::string& bytes, const std::string& what) const {
    // Compares the unsigned widths in both byte orders. A width larger than the number of bytes
    // given has no value, and its cell must be blank rather than padded: two bytes fill U16 and
    // leave U32 and U64 empty.
    for (const bool little : {true, false}) {
      const char* order = little ? "LE" : "BE";
      for (const auto& [name, width] : {std::pair{"U16", 2}, {"U32", 4}, {"U64", 8}}) {
        const std::optional<std::uint64_t> value = unsigned_value(bytes, static_cast<std::size_t>(width), little);
        EXPECT_EQ(cell(std::string(name) + order), value ? std::to_string(*value) : "") << what << " " << name << order;
      }
    }
  }

  // Queued like a key, with both ends of the selection at the offset, so nothing is selected.
  void caret_to(int offset) {
    backend.then([this, offset] { window->text1->set_selection(offset, offset); });
  }
};

TEST_F(ValuesTest, F4OnTheBytes01And02Shows513LittleEndianAnd258BigEndian) {
  load(std::string("\x01\x02", 2));
  backend.key(Key::kF4).then([this] {
    // Reading a cell needs the box in front, so the remaining checks of this step are skipped when
    // it is not.
    ASSERT_TRUE(values_box_shown());
    // Little endian is 1 + 2 * 256 = 513, big endian 1 * 256 + 2 = 258. These literal numbers
    // check the byte order without the help of unsigned_value.
    EXPECT_EQ(cell("U16LE"), "513");
    EXPECT_EQ(cell("U16BE"), "258");
    EXPECT_EQ(cell("U8LE"), "1");
    EXPECT_EQ(cell("U32LE"), "") << "past the end of the file";
    EXPECT_EQ(cell("F32BE"), "");
    EXPECT_EQ(cell("Binary"), "00000001");
    EXPECT_EQ(cell("Position"), "1 = 0x1");
  });
  backend.key(Key::kEscape).then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u) << "Esc closes the box";
    EXPECT_EQ(window->text1->selection_start(), 0);
  });
  backend.key(Key::kF4).key(Key::kEnter).then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u) << "Enter presses Close, which has the focus";
  });
  run_script();
}

// The bytes a write-back would leave from the caret on: the block's own with its edits, and
// past the block's end the file's bytes after the block's place.
TEST_F(ValuesTest, TheBlocksEditsCountAndPastItsEndTheFileIsRead) {
  load(numbered_bytes(2000));
  backend.then([this] { window->text1->set_focus(); });
  backend.key(Key::kEnd, forms::kCtrl).key(Key::kBackspace).key(Key::kBackspace);  // the block is 1 to 998
  caret_to(995);
  backend.type("Z");  // before the 996th byte: the block holds the places 1 to 999, its last four Z, 996 to 998
  caret_to(995);
  backend.key(Key::kF4).then([this] {
    // Offset 995 holds the "Z", followed by the file's bytes 996 to 998. The block now covers
    // places 1 to 999, so the other four of the eight bytes are read from the file at 1000 to
    // 1003.
    expect_values_of("Z" + bytes_at(path, 996, 3) + bytes_at(path, 1000, 4), "an edited block's end");
    EXPECT_EQ(cell("Position"), "996 = 0x3E4");
    EXPECT_EQ(cell("U8LE"), std::to_string('Z'));
  });
  backend.key(Key::kEscape);
  caret_to(999);  // after the block's last byte
  backend.key(Key::kF4).then([this] {
    // With the caret behind the block's last byte, all eight bytes come from the file, from
    // position 1000 on.
    expect_values_of(bytes_at(path, 1000, 8), "after the block");
    EXPECT_EQ(cell("Position"), "1000 = 0x3E8");
  });
  backend.key(Key::kEscape).then([this] {
    EXPECT_EQ(window->text1->text().size(), 999u) << "the edits stay";
    EXPECT_EQ(bytes_at(path, 1, 2000), numbered_bytes(2000)) << "nothing written";
  });
  run_script();
}

TEST_F(ValuesTest, AtTheEndOfTheFileTheWiderValuesAreBlank) {
  load(numbered_bytes(1003));
  caret_to(0);
  backend.key(Key::kF4).then([this] { expect_values_of(bytes_at(path, 1, 8), "a full block"); });
  backend.key(Key::kEscape);
  // The second block holds only the bytes 1001 to 1003. Offset 1 is position 1002 with two bytes
  // left, enough for the 16-bit cells alone among the wider ones.
  backend.alt('N');
  caret_to(1);
  backend.key(Key::kF4).then([this] {
    EXPECT_EQ(cell("Position"), "1002 = 0x3EA");
    expect_values_of(bytes_at(path, 1002, 2), "two bytes left");
    EXPECT_EQ(cell("S16BE").empty(), false);
    EXPECT_EQ(cell("F32LE"), "");
  });
  backend.key(Key::kEscape);
  // Offset 3 is one past the last byte of the file: the position is still shown, as 1004, but
  // there is no byte to give a value.
  caret_to(3);
  backend.key(Key::kF4).then([this] {
    EXPECT_EQ(cell("U8LE"), "");
    EXPECT_EQ(cell("Binary"), "");
    EXPECT_EQ(cell("Position"), "1004 = 0x3EC");
  });
  backend.key(Key::kEscape);
  run_script();
}

// A 32-bit little-endian 1500 at byte 11, a 64-bit big-endian 2600 at byte 21 and a value
// past the file's size at byte 31.
std::string file_with_positions() {
  std::string bytes = numbered_bytes(3000);
  // The length is passed because the bytes contain zeros, at which a plain string literal would
  // end. 0xDC + 5 * 256 is 220 + 1280 = 1500.
  bytes.replace(10, 4, std::string("\xDC\x05\x00\x00", 4));
  // Big endian: 0x0A * 256 + 0x28 is 2560 + 40 = 2600.
  bytes.replace(20, 8, std::string("\x00\x00\x00\x00\x00\x00\x0A\x28", 8));
  bytes.replace(30, 8, std::string(8, '\xFF'));
  return bytes;
}

TEST_F(ValuesTest, AButtonGoesToTheValueAsGoToDoes) {
  load(file_with_positions());
  caret_to(10);
  backend.key(Key::kF4).alt('1').then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u);
    // Position 1500 lies in the block that starts at 1001, and the caret must land on the byte
    // itself, not at the start of the block.
    EXPECT_EQ(shown(), expected(1001, 1000, 1500));
  });
  backend.key(Key::kLeft, forms::kAlt).then([this] { EXPECT_EQ(shown(), expected(1, 1000, 11)) << "Alt+Left back"; });
  caret_to(20);
  backend.key(Key::kF4).alt('4').then([this] { EXPECT_EQ(shown(), expected(2001, 1000, 2600)); });
  backend.key(Key::kLeft, forms::kAlt);
  caret_to(30);
  // Eight bytes of FF make each button's value far larger than 3000, whichever its width and byte
  // order. The refusal must leave the block and the caret where they were.
  for (const char button : {'1', '2', '3', '4'}) {
    backend.key(Key::kF4).alt(button).then([this, button] {
      EXPECT_EQ(shown_message().title, "Go To") << button;
      EXPECT_EQ(shown_message().text, "Position must be 1 to 3000") << button;
    });
    backend.key(Key::kEnter).then([this, button] {
      EXPECT_EQ(window->start_byte->caption(), " 1") << button;
      EXPECT_EQ(shown().caret, 30) << button;
    });
  }
  run_script();
}

TEST_F(ValuesTest, AValueToGoToAsksBeforeDroppingEdits) {
  load(file_with_positions());
  // The "Q" has to replace the first byte, not push the rest along, or the 1500 would no longer
  // start at offset 10; hence the Insert key before it.
  backend.then([this] { window->text1->set_focus(); }).key(Key::kInsert).type("Q");
  caret_to(10);
  backend.key(Key::kF4).alt('1').then([this] {
    EXPECT_EQ(shown_message().title, "Go To");
    EXPECT_EQ(korvex_test::without_blanks(shown_message().text), korvex_test::without_blanks(kDropEditsQuestion));
  });
  backend.type("n").then([this] {
    EXPECT_EQ(window->start_byte->caption(), " 1");
    EXPECT_EQ(window->text1->text()[0], 'Q');
  });
  run_script();
}

TEST_F(ValuesTest, WithoutAFileTheBoxIsNotShown) {
  backend.key(Key::kF4).then([this] {
    EXPECT_EQ(korvex_test::without_blanks(shown_message().text),
              korvex_test::without_blanks("Open a file first: the values are read at the caret in the open file"));
  });
  backend.key(Key::kEnter);
  run_script();
}

// Past the block's end the file is read, but never created again when it has gone.
TEST_F(ValuesTest, AFileDeletedMeanwhileGivesBlanksPastTheBlockAndIsNotCreated) {
  load(numbered_bytes(2000));
  caret_to(996);
  backend.then([this] { ASSERT_EQ(::unlink(path.c_str()), 0); });
  // Offsets 996 to 999 are still in memory, which is enough for the 32-bit cells. The 64-bit ones
  // would need four bytes of the deleted file and stay blank.
  backend.key(Key::kF4).then([this] {
    expect_values_of(numbered_bytes(2000).substr(996, 4), "the block's last four bytes");
    EXPECT_EQ(cell("U32LE").empty(), false);
    EXPECT_EQ(cell("U64LE"), "");
  });
  // Opening a file for reading and writing with creation allowed would leave an empty one behind,
  // so its absence is checked after the box has been used.
  backend.key(Key::kEscape).then([this] { EXPECT_NE(::access(path.c_str(), F_OK), 0) << "not created"; });
  run_script();
}

}  // namespace
}  // namespace korvex
