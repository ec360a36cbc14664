/*
 * Checks the captions that describe the character at the caret (code, key, hex, octal) and the
 * length of the block. Some tests call inspect directly with a 1-based position; the others queue
 * keys for text1 and compare the captions after each key release. Those checks run only when
 * run_script plays the queue, and each step starts from the text and caret the previous one left,
 * so their order matters.
 */
#include "editor/readings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/korvex_form.h"
#include "forms/core/errors.h"
#include "tests/editor/main_window_fixture.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::MainWindowTest;

// The five captions as one value, so a single EXPECT_EQ compares them all and a failure prints the
// whole set.
struct Readings {
  std::string ansi, key, hex, oct, length;
  bool operator==(const Readings&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Readings.
std::ostream& operator<<(std::ostream& out, const Readings& r) {
  return out << "{" << r.ansi << " | " << r.key << " | " << r.hex << " | " << r.oct << " | " << r.length << "}";
}

class InspectorTest : public MainWindowTest {
 protected:
  Readings readings() const {
    return {window->ansi_code->caption(), window->key_display->caption(), window->hex_ouput->caption(),
            window->oct_output->caption(), window->byte_in_mem->caption()};
  }
  // Builds the expected captions for a character that shows as itself: 'B' gives 66, hex 42 and
  // octal 102. Tab, line feed, return and space show a name instead and need their captions
  // written out. The length is passed as shown, with its leading blank.
  Readings readings_for(char c, const std::string& length) const {
    // Where char is signed, byte 255 would become -1 without the cast and print as FFFFFFFF.
    const int code = static_cast<unsigned char>(c);
    char hex[8], oct[8];
    std::snprintf(hex, sizeof hex, "%X", code);
    std::snprintf(oct, sizeof oct, "%o", code);
    return {"ANSI Code = " + std::to_string(code), std::string("Key = ") + c, std::string("HEX = ") + hex,
            std::string("OCT = ") + oct, length};
  }
  // Scripts a key for text1 and checks what the key release left shown.
  void expect_after(Key key, const std::string& text, const Readings& shown) {
    // Captures by value because the lambda runs later, in run_script, when the temporaries passed
    // as text and shown are gone.
    backend.key(key).then([this, key, text, shown] {
      EXPECT_EQ(window->text1->text(), text) << "after key " << static_cast<int>(key);
      EXPECT_EQ(readings(), shown) << "after key " << static_cast<int>(key);
    });
  }
  void expect_after_typing(char c, const std::string& text, const Readings& shown) {
    backend.type(std::string(1, c)).then([this, c, text, shown] {
      EXPECT_EQ(window->text1->text(), text) << "after typing " << c;
      EXPECT_EQ(readings(), shown) << "after typing " << c;
    });
  }
  // The text changes at once but the focus is queued, so call this before queuing keys; they then
  // find text1 focused.
  void edit(const std::string& text) {
    window->text1->set_text(text);
    backend.then([this] { window->text1->set_focus(); });
  }
};

TEST_F(InspectorTest, ShowsCodeCharacterHexOctalAndTheFourNames) {
  struct Case {
    unsigned char byte;
    Readings shown;
  };
  // Built by count, since a "\0" literal would convert to an empty string.
  const std::string nul(1, '\0');
  const Case cases[] = {
      {65, {"ANSI Code = 65", "Key = A", "HEX = 41", "OCT = 101", " 2"}},
      {9, {"ANSI Code = 9", "Key = TAB", "HEX = 9", "OCT = 11", " 2"}},
      {10, {"ANSI Code = 10", "Key = LINEFEED", "HEX = A", "OCT = 12", " 2"}},
      {13, {"ANSI Code = 13", "Key = ENTER", "HEX = D", "OCT = 15", " 2"}},
      {32, {"ANSI Code = 32", "Key = SPACE", "HEX = 20", "OCT = 40", " 2"}},
      {0, {"ANSI Code = 0", "Key = " + nul, "HEX = 0", "OCT = 0", " 2"}},
      {7, {"ANSI Code = 7", "Key = \x07", "HEX = 7", "OCT = 7", " 2"}},
      {27, {"ANSI Code = 27", "Key = \x1b", "HEX = 1B", "OCT = 33", " 2"}},
      {255, {"ANSI Code = 255", "Key = \xff", "HEX = FF", "OCT = 377", " 2"}},
  };
  for (const Case& c : cases) {
    // The trailing z makes the length 2 in every row and shows that position 1 reads the first
    // character, not the last.
    window->text1->set_text(std::string(1, static_cast<char>(c.byte)) + "z");
    inspect(*window, 1);
    EXPECT_EQ(readings(), c.shown) << "byte " << int{c.byte};
  }
}

TEST_F(InspectorTest, PositionPastTheEndShowsTheLastCharacterAndAnEmptyBlockRaisesError5) {
  window->text1->set_text("AB");
  // Position 3 of a two-character block falls back to the B, code 66.
  inspect(*window, 3);
  EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = 66");

  window->text1->set_text("");
  try {
    inspect(*window, 1);
    ADD_FAILURE() << "an empty block has no character";
  } catch (const forms::RuntimeError& error) {
    EXPECT_EQ(error.number(), forms::kIllegalFunctionCall);
  }
}

TEST_F(InspectorTest, KeyReleaseFollowsTheCaretWithoutChangingTheText) {
  edit("ABC");
  // Right moves the caret from offset 0 to 1, and the character after it is B. End moves it to 3,
  // where nothing follows, so the last character, C, is shown.
  expect_after(Key::kRight, "ABC", readings_for('B', " 3"));
  expect_after(Key::kEnd, "ABC", readings_for('C', " 3"));  // after the last character
  expect_after(Key::kHome, "ABC", readings_for('A', " 3"));
  run_script();
}

TEST_F(InspectorTest, TypingAndDeletingShowTheCharacterAtTheCaretAndTheNewLength) {
  edit("ABC");
  expect_after(Key::kRight, "ABC", readings_for('B', " 3"));
  expect_after_typing('x', "AxBC", readings_for('B', " 4"));  // the character after the new x
  expect_after(Key::kEnd, "AxBC", readings_for('C', " 4"));
  // The caret is at offset 5 of five characters, so the fallback to the last one shows the y just
  // typed.
  expect_after_typing('y', "AxBCy", readings_for('y', " 5"));  // at the end: the y itself
  expect_after(Key::kBackspace, "AxBC", readings_for('C', " 4"));
  expect_after(Key::kHome, "AxBC", readings_for('A', " 4"));
  expect_after(Key::kDelete, "xBC", readings_for('x', " 3"));
  run_script();
}

TEST_F(InspectorTest, KeyReleaseInAnEmptyBoxShowsTheEmptyReadingsAndTheProgramGoesOn) {
  edit("A");
  expect_after(Key::kEnd, "A", readings_for('A', " 1"));
  // Calling inspect on an empty block raises an error, but the key release must blank the four
  // character captions and still show the length 0.
  expect_after(Key::kBackspace, "", {"", "", "", "", " 0"});
  backend.then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u) << "no message box";
    EXPECT_EQ(window->stat->caption(), "READY");
  });
  // The readings must come back once the block holds a character again.
  expect_after_typing('q', "q", readings_for('q', " 1"));
  run_script();
}

// F5 or Esc in the block ran no inspector, so after Clear byte_in_mem kept the old block's
// length until a key the box used: every key released in text1 runs it.
TEST_F(InspectorTest, KeysTheBlockDoesNotUseStillRunTheInspector) {
  edit("ABC");
  expect_after(Key::kF5, "ABC", readings_for('A', " 3"));
  // Alt+C acts outside the block, so the focus is put back on text1 for the Esc to be released
  // there.
  backend.alt('c').then([this] { window->text1->set_focus(); });
  expect_after(Key::kEscape, "", {"", "", "", "", " 0"});
  run_script();
}

// The first click on the block while a button had the focus only moved the focus; the caret
// stayed at the start until a second click.
TEST_F(InspectorTest, OneClickFocusesTheBlockAndPlacesTheCaret) {
  window->text1->set_text("ABCDEFGH");
  backend.click(2, 5).then([this] {
    EXPECT_EQ(window->focused(), window->text1);
    // Offset 4 lies between D and E; a click that only moved the focus would leave 0.
    EXPECT_EQ(window->text1->selection_start(), 4);
  });
  run_script();
}

}  // namespace
}  // namespace korvex
