/*
 * Plays scripted edits, loads and saves, takes them back with Ctrl+Z and repeats them with Ctrl+Y,
 * comparing the window and the file at each stage. Helpers queue their keys and checks on the
 * backend, and nothing happens until run_script() plays the queue in order. Values that one step
 * records for a later one therefore live in the fixture or in locals captured by reference. Time,
 * which decides whether keys belong to one run, comes from a clock that the tests move by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/write_back_questions.h"
#include "forms/core/text.h"
#include "tests/editor/write_window.h"

// Undo and redo in the main window: each kind of step taken back and done again with its
// caret and readings, the runs of keys, loads and write-backs, and the marked bytes.
namespace korvex {
namespace {

using forms::Event;
using forms::Key;
using korvex_test::bytes_at;
using korvex_test::numbered_bytes;
using korvex_test::WindowState;

// Lets a message be compared with its expected text wherever blanks were changed by breaking it
// into rows.
std::string without_blanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// Gives each test a window whose clock is the member now. It stands still unless a queued step
// advances it, so a slow machine cannot split a run of typed keys into two steps.
class UndoTest : public korvex_test::WriteWindowTest {
 protected:
  UndoTest() {
    window->clock = [this] { return now; };
  }

  // "abcdef" from a file, the caret on "c" in the block.
  void load_abcdef() {
    path = dir.write("ab.bin", "abcdef");
    load(path);
    caret_at(2);
  }

  // The focus has to be in the block before the caret is set, since the keys that follow go to the
  // control that has it.
  void caret_at(int offset) {
    backend.then([this, offset] {
      window->text1->set_focus();
      window->text1->set_selection_start(offset);
    });
  }

  void ctrl(char letter) { backend.push(Event::character(static_cast<std::uint8_t>(letter), forms::kCtrl)); }
  void undo() { ctrl('Z'); }
  void redo() { ctrl('Y'); }

  // Takes anchor and caret rather than start and length, so that the direction of a restored
  // selection is checked as well.
  void expect_block(const std::string& text, int anchor, int caret, const std::string& what) {
    backend.then([this, text, anchor, caret, what] {
      EXPECT_EQ(window->text1->text(), text) << what;
      EXPECT_EQ(window->text1->anchor(), anchor) << what;
      EXPECT_EQ(window->text1->caret(), caret) << what;
      // The readings follow the restored block as after a key release.
      const int at = std::min(window->text1->selection_start(), static_cast<int>(text.size()) - 1);
      // A caret behind the last byte reads that last byte: in "abcdef" with the caret at 6, index
      // 5 gives "ANSI Code = 102". An empty block gives -1 and has no code to compare.
      if (at >= 0) {
        EXPECT_EQ(window->ansi_code->caption(),
                  "ANSI Code = " + std::to_string(static_cast<unsigned char>(text[static_cast<std::size_t>(at)])))
            << what;
      }
      EXPECT_EQ(window->byte_in_mem->caption(), forms::decimal_text(static_cast<std::int64_t>(text.size()))) << what;
    });
  }

  // Ranges are half open: {5, 6} is the one byte at offset 5.
  std::vector<forms::ByteRange> marks() const { return window->text1->marks(); }

  korvex_test::TempDir dir;
  std::string path;
  EditHistory::Time now{};
  Selection after;  // of the block once the keys were applied
};

TEST_F(UndoTest, EachKindOfChangeIsOneStepTakenBackAndDoneAgainWithItsCaret) {
  const Event shift_right = Event::key_press(Key::kRight, forms::kShift);
  struct Case {
    const char* what;
    std::vector<Event> keys;
    std::string text;
    int anchor_before = 2;  // of the selection before the keys
    int caret_before = 2;
  };
  // One character event for each byte, all with the same modifiers.
  const auto chars = [](const std::string& text, std::uint8_t modifiers = 0) {
    std::vector<Event> events;
    for (const char c : text) events.push_back(Event::character(static_cast<std::uint8_t>(c), modifiers));
    return events;
  };
  std::vector<Event> paste = chars("PQ", forms::kPasted);
  // Only the first character carries this flag as well; the whole paste must still come back as
  // one step.
  paste.front().modifiers |= forms::kFirstPasted;
  // Ctrl+V followed by the three digits 065 enters the single byte 65, "A", and one undo takes it
  // back.
  std::vector<Event> byte_code = chars("065");
  byte_code.insert(byte_code.begin(), Event::character('V', forms::kCtrl));
  // All cases start with the caret at 2 in "abcdef". Two Backspaces remove "b" and "a", two
  // Deletes "c" and "d", and each pair is one step. Typing over a selection starts with "cd"
  // selected, so its undo must restore anchor 2 and caret 4, and not just a caret.
  const Case cases[] = {
      {"typing", chars("xyz"), "abxyzcdef"},
      {"Enter", {Event::key_press(Key::kEnter)}, "ab\r\ncdef"},
      {"Backspace", {Event::key_press(Key::kBackspace), Event::key_press(Key::kBackspace)}, "cdef"},
      {"Delete", {Event::key_press(Key::kDelete), Event::key_press(Key::kDelete)}, "abef"},
      {"a paste", paste, "abPQcdef"},
      {"a byte code", byte_code, "abAcdef"},
      {"typing over a selection", {shift_right, shift_right, Event::character('Z'), Event::character('Y')}, "abZYef",
       2, 4},
      {"Clear", {Event::alt('C')}, ""},
  };
  for (const Case& c : cases) {
    // The count of beeps runs on from case to case, so each case compares against its own start.
    const int beeps = backend.beeps();
    load_abcdef();
    for (const Event& key : c.keys) backend.push(key);
    // Recorded while the script runs, because the caret after the redo must equal the one that the
    // keys themselves left.
    backend.then([this, c] { after = {window->text1->anchor(), window->text1->caret()}; });
    backend.then([this, c] { EXPECT_EQ(window->text1->text(), c.text) << c.what; });
    undo();
    expect_block("abcdef", c.anchor_before, c.caret_before, std::string(c.what) + ", undone");
    redo();
    backend.then([this, c] {
      EXPECT_EQ(window->text1->text(), c.text) << c.what << ", redone";
      EXPECT_EQ((Selection{window->text1->anchor(), window->text1->caret()}), after) << c.what << ", redone";
    });
    // The first undo takes back the redone change. The second finds no step left and beeps, which
    // shows that the initial load was not recorded as one.
    undo();
    undo();  // nothing before: a beep
    run_script();
    EXPECT_EQ(window->text1->text(), "abcdef") << c.what;
    EXPECT_EQ(backend.beeps() - beeps, 1) << c.what << ": the load from the command line is no step";
  }
}

// Typing "ab", moving away and back, and typing "c" took all three back at once.
TEST_F(UndoTest, ACaretMoveAPauseOrAnotherKindOfKeyEndsARun) {
  // The interruption is a function because it has to queue its own steps between the two runs of
  // typing.
  struct Case {
    const char* what;
    std::function<void()> between;  // after "ab", before "c"
  };
  const Case cases[] = {
      {"a caret move there and back", [this] { backend.key(Key::kLeft).key(Key::kRight); }},
      {"a click on the caret's cell", [this] { backend.click(2, 5); }},
      {"a pause of a second", [this] { backend.then([this] { now += std::chrono::milliseconds(1000); }); }},
      {"the focus away and back", [this] { backend.key(Key::kTab).key(Key::kTab, forms::kShift); }},
  };
  for (const Case& c : cases) {
    load_abcdef();
    backend.type("ab");
    c.between();
    backend.type("c");
    // The block is "ababccdef" here. The first undo must take only the "c" and leave the caret at
    // 4, the second takes "ab" and returns to 2.
    undo();
    expect_block("ababcdef", 4, 4, c.what);
    undo();
    expect_block("abcdef", 2, 2, c.what);
    run_script();
  }
}

TEST_F(UndoTest, NothingToUndoOrRedoBeepsAndANewChangeDropsWhatCouldBeRedone) {
  load_abcdef();
  redo();
  backend.type("x");
  undo();
  backend.type("y");
  // Typing "y" after the undo dropped "x" from what can be redone, so this redo beeps, as did the
  // one before any change: two beeps in all.
  redo();
  expect_block("abycdef", 3, 3, "y stays, x is gone for good");
  run_script();
  EXPECT_EQ(backend.beeps(), 2);
}

// Next dropped the edits of the block on screen without a question: undoing the load must
// bring the edited block back as it was, and a Save then write it where it was read.
TEST_F(UndoTest, UndoingALoadBringsBackTheEditedBlockThatASaveWritesToItsOwnPlace) {
  path = dir.write("data.bin", numbered_bytes(2500));
  load(path);
  edit(5, 1, "Z");
  WindowState edited;
  backend.then([this, &edited] { edited = state(); });
  backend.alt('n');
  backend.then([this] { EXPECT_EQ(window->start_byte->caption(), " 1001"); });
  undo();
  backend.then([this, &edited] {
    EXPECT_EQ(state(), edited) << "the block, its caret, every figure and reading";
    EXPECT_EQ(marks(), (std::vector<forms::ByteRange>{{5, 6}}));
  });
  // The redo reads the second block again, and the undo after it must still bring back the edit,
  // so a load can be taken back repeatedly.
  redo();
  backend.then([this] { EXPECT_EQ(window->text1->text(), bytes_at(path, 1001, 1000)) << "loaded again"; });
  undo();
  // The restored block belongs at position 1, though the block at 1001 was on screen in between. A
  // Save to the wrong place would show in the comparison of the whole file.
  press('s');
  run_script();
  std::string expected = numbered_bytes(2500);
  expected[5] = 'Z';
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(path), expected), "");
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(UndoTest, OpenFileGoToAndFindAreStepsToo) {
  std::string data = numbered_bytes(2500);
  data.replace(1499, 6, "NEEDLE");
  path = dir.write("data.bin", data);
  const std::string other = dir.write("other.bin", "other file");
  load(path);
  edit(0, 0, "Q");
  WindowState edited;
  backend.then([this, &edited] { edited = state(); });
  ctrl('F');
  backend.type("NEEDLE").key(Key::kEnter);
  // Only this jump leaves edits behind and needs an answer. The blocks left by Go To and Open File
  // are unedited, so the script has no answer for them.
  answer(true);  // drop the edits: undo brings them back
  backend.then([this] { EXPECT_EQ(window->start_byte->caption(), " 1001") << "found"; });
  ctrl('G');
  backend.key(Key::kBackspace).type("2400").key(Key::kEnter);
  backend.then([this] { EXPECT_EQ(window->start_byte->caption(), " 2001"); });
  backend.alt('o').type(korvex_test::dos_path_of(other)).key(Key::kEnter);
  backend.then([this] { EXPECT_EQ(window->text1->text(), "other file"); });
  // One undo each for Open File, Go To and Find, in that order, back to the block with the "Q".
  for (int i = 0; i < 3; ++i) undo();
  backend.then([this, &edited] { EXPECT_EQ(state(), edited); });
  run_script();
}

// The Save of a block typed at the end of a file's last block made the file longer; undoing
// it must give the file its former bytes and length, and the block its marks.
TEST_F(UndoTest, UndoingASaveAsksThenPutsTheFormerBytesBackAndRedoWritesAgain) {
  const std::string data = numbered_bytes(2500);
  path = dir.write("data.bin", data);
  load(path);
  // Two blocks on is the last one, 2001 to 2500, with 500 bytes. Offset 500 is its end, so "xyz"
  // lengthens the file to 2503, and the "W" replaces the byte at index 2000.
  next(2);
  edit(500, 0, "xyz");
  edit(0, 1, "W");
  press('s');
  std::string saved = data + "xyz";
  saved[2000] = 'W';
  backend.then([this, saved] {
    EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(path), saved), "");
    EXPECT_TRUE(marks().empty()) << "the file holds the block";
  });
  // Answering No must leave both the file and the step alone: the next undo asks the same question
  // again.
  undo();
  answer(false);
  backend.then([this, saved] { EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(path), saved), "") << "No"; });
  undo();
  answer(true);
  backend.then([this, data] {
    EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(path), data), "") << "Yes: as before the Save";
    EXPECT_EQ(marks(), (std::vector<forms::ByteRange>{{0, 1}, {500, 503}}));
    EXPECT_EQ(window->stat->caption(), "READY");
  });
  redo();
  backend.then([this, saved] {
    EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(path), saved), "") << "redone";
    EXPECT_TRUE(marks().empty());
  });
  // This undo restores the file, and the two after it change only the block. Replacing a byte took
  // a Delete and a typed "W", which are different kinds of key and so two steps; "xyz" is the step
  // before them and stays.
  undo();
  answer(true);
  undo();  // the "W", then the Delete before it
  undo();
  run_script();
  // The block holds 500 + 3 = 503 bytes. Three messages are expected because each of the three
  // undos of the Save asks, while the redo does not.
  const std::string question = put_back_question(503, korvex_test::dos_path_of(path));
  ASSERT_EQ(messages.size(), 3u);
  for (const korvex_test::ShownMessage& message : messages) EXPECT_EQ(without_blanks(message.text), without_blanks(question));
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(path), data), "");
  EXPECT_EQ(window->text1->text(), data.substr(2000) + "xyz");
}

TEST_F(UndoTest, UndoingASaveOfAFileChangedOrRemovedSinceAsksAgainOrSaysSo) {
  path = dir.write("data.bin", "abcdef");
  load(path);
  edit(0, 1, "X");
  press('s');
  // A file system's clock may tick only every few milliseconds.
  const auto other_program_writes = [this](const std::string& bytes) {
    // The contents written here have 6 bytes, like the saved block, so the change cannot be told
    // from the file's size.
    backend.then([this, bytes] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      dir.write("data.bin", bytes);
    });
  };
  other_program_writes("theirs");
  undo();
  // Two questions in a row: the first is about putting the bytes back, the second about the file
  // having changed. No to the second keeps "theirs" and leaves the undo available.
  answer(true);
  answer(false);  // to "has changed on disk since the last Save"
  backend.then([this] { EXPECT_EQ(korvex_test::file_bytes(path), "theirs"); });
  undo();
  answer(true);
  answer(true);
  backend.then([this] { EXPECT_EQ(korvex_test::file_bytes(path), "abcdef") << "the former bytes, over theirs"; });
  other_program_writes("again!");
  redo();
  answer(true);  // the write-back's own question
  backend.then([this] { EXPECT_EQ(korvex_test::file_bytes(path), "Xbcdef"); });
  backend.then([this] { std::filesystem::remove(path); });
  undo();
  answer(true);
  close_message_if_shown();
  run_script();
  const std::string name = korvex_test::dos_path_of(path);
  // In the order asked: the refused undo, the confirmed undo, the redo with its single question,
  // and the last undo, which ends in a notice because the file is gone.
  const std::vector<std::string> expected = {put_back_question(6, name), changed_since_save_question(name),
                                             put_back_question(6, name), changed_since_save_question(name),
                                             changed_file_question(name), put_back_question(6, name),
                                             gone_since_save_notice(name)};
  ASSERT_EQ(messages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(without_blanks(messages[i].text), without_blanks(expected[i])) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing was created";
}

}  // namespace
}  // namespace korvex
