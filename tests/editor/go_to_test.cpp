/*
 * Drives the Go To box by keys and checks which block the window then shows, where the caret
 * stands and what happens to edits. A position in another block loads that block, after a question
 * if there are unsaved edits; a position in the block on screen just moves the caret. Keys and
 * checks are queued on the backend and played by run_script(), so a check sees the state left by
 * the keys queued before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/block_at.h"
#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::bytes_at;
using korvex_test::numbered_bytes;
using korvex_test::Shown;
using korvex_test::without_blanks;

class GoToTest : public korvex_test::ReachTest {
 protected:
  // Ctrl+G, the prefilled text replaced by `typed` (erased when empty), Enter.
  void go_to(const std::string& typed) {
    press_ctrl('G');
    // Typing an empty string presses no key, which would leave the offered position in the box for
    // Enter to accept; Backspace erases it.
    if (typed.empty()) {
      backend.key(Key::kBackspace);
    } else {
      backend.type(typed);
    }
    backend.key(Key::kEnter);
  }
};

TEST_F(GoToTest, LoadsTheBlockOfThePositionWithTheCaretOnIt) {
  load(numbered_bytes(2500));
  // Covers both sides of a block boundary, 1000 and 1001, and the short last block: 2500 lies in
  // the block from 2001, which has 2500 - 2001 + 1 = 500 bytes.
  const struct {
    std::string typed;
    std::int64_t start, amount, position;
  } cases[] = {
      {"1", 1, 1000, 1},          {"1000", 1, 1000, 1000},    {"1001", 1001, 1000, 1001},
      {"2500", 2001, 500, 2500},  {"0x9C4", 2001, 500, 2500}, {"9c4h", 2001, 500, 2500},
      {"1500", 1001, 1000, 1500}, {"0X3e8", 1, 1000, 1000},
  };
  for (const auto& c : cases) {
    go_to(c.typed);
    backend.then([this, c] {
      EXPECT_EQ(shown(), expected(c.start, c.amount, c.position)) << c.typed;
      EXPECT_EQ(window->stat->caption(), "READY") << c.typed;
      EXPECT_EQ(window->focused(), window->text1) << c.typed;
      EXPECT_EQ(window->text1->text(), korvex_test::bytes_at(path, c.start, c.amount)) << c.typed;
      EXPECT_EQ(app.shown_forms().size(), 1u) << c.typed << ": no box is left open";
    });
  }
  run_script();
  EXPECT_EQ(backend.beeps(), 0);
}

TEST_F(GoToTest, AnythingButAPositionOfTheFileIsRefusedAndChangesNothing) {
  load(numbered_bytes(2500));
  // Five steps right put the caret on byte 6, so a refusal that reset it to the start of the block
  // would show up in expected(1, 1000, 6).
  backend.then([this] { window->text1->set_focus(); });
  for (int i = 0; i < 5; ++i) backend.key(Key::kRight);
  for (const std::string typed : {"0", "2501", "abc", "", "0x", "h", "99999999999999999999999"}) {
    go_to(typed);
    // `typed` is captured by value because the step runs after this pass of the loop has ended and
    // its string is gone.
    backend.then([this, typed] {
      EXPECT_EQ(shown_message().title, "Go To") << typed;
      EXPECT_EQ(shown_message().text, "Position must be 1 to 2500") << typed;
    });
    backend.key(Key::kEnter).then([this, typed] {
      EXPECT_EQ(shown(), expected(1, 1000, 6)) << typed;
      EXPECT_EQ(app.shown_forms().size(), 1u) << typed;
    });
  }
  run_script();
}

TEST_F(GoToTest, TheBoxOffersTheCaretsPositionAndCancelLeavesAll) {
  load(numbered_bytes(2500));
  go_to("1500");
  // Moves on to 1502, so the box must offer where the caret is now and not the position typed
  // last.
  backend.key(Key::kRight).key(Key::kRight);
  press_ctrl('G');
  backend.then([this] {
    const forms::Form& box = *app.shown_forms().back();
    EXPECT_EQ(box.caption(), "Go To");
    EXPECT_EQ(box.get<forms::TextBox>("Position").text(), "1502");
  });
  backend.key(Key::kEscape).then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u);
    EXPECT_EQ(shown(), expected(1001, 1000, 1502));
  });
  run_script();
}

TEST_F(GoToTest, NextAndPrevWalkOnFromTheBlockGoToLoaded) {
  load(numbered_bytes(3500));
  // 2222 is in the block from 2001, so Next goes to 3001, not to 3222, and the last block has 500
  // bytes. Two steps back lead over 2001 to 1001, with the caret on the first byte of the block.
  go_to("2222");
  backend.alt('N').then([this] { EXPECT_EQ(shown(), expected(3001, 500, 3001)); });
  backend.alt('P').alt('P').then([this] { EXPECT_EQ(shown(), expected(1001, 1000, 1001)); });
  go_to("3500");
  backend.alt('N').then([this] { EXPECT_EQ(backend.beeps(), 1) << "Next at the end beeps"; });
  backend.alt('P').then([this] { EXPECT_EQ(shown(), expected(2001, 1000, 2001)); });
  run_script();
}

TEST_F(GoToTest, WithoutAFileTheBoxIsNotShown) {
  press_ctrl('G');
  backend.then([this] {
    EXPECT_EQ(shown_message().text, "Open a file first: Go To moves within the open file");
  });
  backend.key(Key::kEnter).then([this] { EXPECT_EQ(window->start_byte->caption(), ""); });
  run_script();
}

// At the end of the last block (Ctrl+End) the box offered 2501, and Enter answered
// "Position must be 1 to 2500".
TEST_F(GoToTest, TheBoxOffersThePositionOfTheByteTheInspectorDescribes) {
  load(numbered_bytes(2500));
  go_to("2500");
  // Puts the caret behind the last byte, at offset 500 of the block from 2001. Counted plainly
  // that would be 2501, so the offer has to stay on the last byte.
  backend.key(Key::kEnd, forms::kCtrl);
  press_ctrl('G');
  backend.then([this] { EXPECT_EQ(app.shown_forms().back()->get<forms::TextBox>("Position").text(), "2500"); });
  backend.key(Key::kEnter).then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u) << "no message";
    EXPECT_EQ(shown(), expected(2001, 500, 2500));
  });
  // Alt+C leaves the block without text; the box then offers the block's start.
  backend.alt('C');
  press_ctrl('G');
  backend.then([this] {
    EXPECT_EQ(app.shown_forms().back()->get<forms::TextBox>("Position").text(), "2001") << "an empty block";
  });
  backend.key(Key::kEscape);
  run_script();
}

// Go To always read the block again, dropping the edits even for a position on screen.
TEST_F(GoToTest, APositionInTheBlockOnScreenKeepsItsEditsAndAnotherBlockAsksFirst) {
  load(numbered_bytes(2500));
  backend.then([this] { window->text1->set_focus(); }).type("Q");
  go_to("600");
  // The typed Q moved the block's bytes up by one. Position 600 is counted in the block as edited,
  // so offset 599 now holds what is byte 599 in the file, and the ANSI code has to describe that
  // byte.
  backend.then([this] {
    EXPECT_EQ(window->text1->text(), "Q" + bytes_at(path, 1, 1000)) << "the edit is kept";
    EXPECT_EQ(shown().caret, 599);
    EXPECT_EQ(window->ansi_code->caption(),
              "ANSI Code = " + std::to_string(static_cast<unsigned char>(bytes_at(path, 599, 1)[0])));
  });
  // No comes first, so the edit survives for the second round to be asked about again; Yes then
  // loads the block from 1001.
  for (const bool yes : {false, true}) {
    go_to("1500");
    backend.then([this] {
      EXPECT_EQ(shown_message().title, "Go To");
      EXPECT_EQ(without_blanks(shown_message().text), without_blanks(kDropEditsQuestion));
    });
    backend.type(yes ? "y" : "n");
    if (!yes) backend.then([this] { EXPECT_EQ(window->text1->text()[0], 'Q') << "No changes nothing"; });
  }
  backend.then([this] { EXPECT_EQ(shown(), expected(1001, 1000, 1500)); });
  // Edits written back, or none at all, ask nothing; Next and Prev drop edits unasked.
  backend.key(Key::kInsert).type("R").alt('S');
  // Insert had switched typing to overwrite, so R replaced byte 1500 and Alt+S wrote it to the
  // file. With nothing left unsaved this jump loads the first block without a question.
  go_to("100");
  backend.then([this] {
    EXPECT_EQ(shown(), expected(1, 1000, 100));
    EXPECT_EQ(bytes_at(path, 1500, 1), "R");
  });
  backend.type("S").alt('N').then([this] {
    EXPECT_EQ(app.shown_forms().size(), 1u);
    EXPECT_EQ(window->start_byte->caption(), " 1001");
  });
  run_script();
}

}  // namespace
}  // namespace korvex
