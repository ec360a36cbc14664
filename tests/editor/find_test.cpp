#include <gtest/gtest.h>

#include <string>

#include "forms/controls/check_box.h"
#include "forms/controls/text_box.h"
#include "editor/block_at.h"
#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::bytes_at;
using korvex_test::numbered_bytes;
using korvex_test::ShownMessage;
using korvex_test::without_blanks;

// 2500 numbered bytes with "MARK" at 300, "Mark" at 1000 to 1003 (across the end of the
// first block) and "mark" at 2200.
std::string marked_file() {
  std::string bytes = numbered_bytes(2500);
  bytes.replace(299, 4, "MARK").replace(999, 4, "Mark").replace(2199, 4, "mark");
  return bytes;
}

class FindTest : public korvex_test::ReachTest {
 protected:
  // Ctrl+F, then the box filled in and closed with Enter.
  void find(const std::string& text, bool hex, bool match_case) {
    press_ctrl('F');
    backend.then([this, text, hex, match_case] {
      forms::Form& box = *app.shown_forms().back();
      box.get<forms::TextBox>("What").set_text(text);
      box.get<forms::CheckBox>("Hex").set_value(hex ? 1 : 0);
      box.get<forms::CheckBox>("MatchCase").set_value(match_case ? 1 : 0);
    });
    backend.key(Key::kEnter);
  }

  // The window shows the match at `position` of `length` bytes, selected as far as its
  // block holds it.
  void expect_match(std::int64_t position, int selected, const std::string& where) {
    backend.then([this, position, selected, where] {
      const std::int64_t start = (position - 1) / 1000 * 1000 + 1;
      const std::int64_t amount = std::min<std::int64_t>(1000, 2500 - start + 1);
      EXPECT_EQ(shown(), expected(start, amount, position, selected)) << where;
      EXPECT_EQ(window->stat->caption(), "READY") << where;
      EXPECT_EQ(app.shown_forms().size(), 1u) << where;
    });
  }

  // An edit of the block by keys: the caret to `caret`, Delete pressed `deletes` times, then
  // `typed` (typing inserts).
  void edit(int caret, int deletes, const std::string& typed) {
    backend.then([this, caret] {
      window->text1->set_focus();
      window->text1->set_selection_start(caret);
    });
    for (int i = 0; i < deletes; ++i) backend.key(Key::kDelete);
    backend.type(typed);
  }

  void expect_not_found(const std::string& where) {
    backend.then([this, where] {
      EXPECT_EQ(shown_message().title, "Find") << where;
      EXPECT_EQ(shown_message().text, "Not found") << where;
    });
    backend.key(Key::kEnter);
  }
};

TEST_F(FindTest, TextAndHexAcrossTheBlockBoundaryWithAndWithoutMatchCase) {
  load(marked_file());
  find("Mark", false, true);
  expect_match(1000, 1, "Mark, match case: only the first of its bytes is in block 1");
  backend.then([this] { window->text1->set_selection_start(0); });
  find("4d 61 72 6B", true, false);
  expect_match(1000, 1, "hex");
  backend.then([this] { window->text1->set_selection_start(0); });
  find("mArK", false, false);
  expect_match(300, 4, "any case");
  find("mark", false, true);
  expect_match(2200, 4, "mark, match case");
  run_script();
}

TEST_F(FindTest, F3AndShiftF3RepeatTheLastSearchForwardAndBackward) {
  load(marked_file());
  find("mark", false, false);
  expect_match(300, 4, "first");
  backend.key(Key::kF3);
  expect_match(1000, 1, "F3");
  backend.key(Key::kF3);
  expect_match(2200, 4, "F3 again");
  backend.key(Key::kF3);
  expect_not_found("past the last");
  expect_match(2200, 4, "unchanged after Not found");
  backend.key(Key::kF3, forms::kShift);
  expect_match(1000, 1, "Shift+F3");
  backend.key(Key::kF3, forms::kShift);
  expect_match(300, 4, "Shift+F3 again");
  backend.key(Key::kF3, forms::kShift);
  expect_not_found("before the first");
  run_script();
}

TEST_F(FindTest, TheBoxKeepsTheLastRequestAndItsKeysTurnTheBoxesOnAndOff) {
  load(marked_file());
  press_ctrl('F');
  backend.type("4D 61").alt('H').alt('M').alt('M').then([this] {
    forms::Form& box = *app.shown_forms().back();
    EXPECT_EQ(box.caption(), "Find");
    EXPECT_EQ(box.get<forms::CheckBox>("Hex").value(), 1);
    EXPECT_EQ(box.get<forms::CheckBox>("MatchCase").value(), 0);
  });
  backend.key(Key::kEnter);
  expect_match(1000, 1, "4D 61 from the start");
  press_ctrl('F');
  backend.then([this] {
    forms::Form& box = *app.shown_forms().back();
    EXPECT_EQ(box.get<forms::TextBox>("What").text(), "4D 61");
    EXPECT_EQ(box.get<forms::CheckBox>("Hex").value(), 1);
  });
  backend.key(Key::kEscape).then([this] { EXPECT_EQ(app.shown_forms().size(), 1u) << "Cancel searches nothing"; });
  expect_match(1000, 1, "still there");
  run_script();
}

TEST_F(FindTest, WhatCannotBeSearchedForIsSaidAndChangesNothing) {
  load(marked_file());
  const struct {
    std::string text;
    bool hex;
    std::string message;
  } cases[] = {
      {"Absent", false, "Not found"},
      {"", false, "Type the text to find"},
      {"4D 6", true, "Hex must be byte pairs such as 4D 5A ?? 00"},
      {"4G", true, "Hex must be byte pairs such as 4D 5A ?? 00"},
      {"  ", true, "Hex must be byte pairs such as 4D 5A ?? 00"},
      {"4D ?", true, "Hex must be byte pairs such as 4D 5A ?? 00"},
      {"?A", true, "Hex must be byte pairs such as 4D 5A ?? 00"},
  };
  for (const auto& c : cases) {
    find(c.text, c.hex, false);
    backend.then([this, c] { EXPECT_EQ(shown_message().text, c.message) << c.text; });
    backend.key(Key::kEnter);
    expect_match(1, 0, c.text);
  }
  run_script();
}

// Every load leaves the caret on position 1 and a search began after it: a file starting
// "Hello" had no "Hello", a 1-byte file could never be searched.
TEST_F(FindTest, ANewSearchStartsAtTheCaretAndF3StepsFromTheLastMatch) {
  const struct {
    std::string file, text;
    std::int64_t amount;
  } at_the_caret[] = {{"Hello, world", "Hello", 12}, {"Z", "Z", 1}};
  for (const auto& c : at_the_caret) {
    load(c.file);
    find(c.text, false, true);
    backend.then([this, c] {
      EXPECT_EQ(shown(), expected(1, c.amount, 1, static_cast<int>(c.text.size()))) << c.file;
      EXPECT_EQ(app.shown_forms().size(), 1u) << c.file << ": no message";
    });
    run_script();
  }
  load(marked_file());
  find("mark", false, false);
  expect_match(300, 4, "first");
  backend.then([this] { window->text1->set_selection_start(0); });
  backend.key(Key::kF3);
  expect_match(1000, 1, "F3 goes on after the match, not after the caret");
  run_script();
}

// Find, change the match, F3: the next match lay in the block on screen, but the block was
// read again and the change was gone.
TEST_F(FindTest, AMatchInTheBlockOnScreenKeepsItsEditsAndAnotherBlockAsksFirst) {
  load(marked_file());
  find("mark", false, false);
  backend.then([this] { window->text1->set_selection_start(0); }).key(Key::kInsert).type("Q");
  backend.key(Key::kF3).then([this] {
    EXPECT_EQ(window->text1->text().substr(0, 2), "Q" + bytes_at(path, 2, 1)) << "the edit is kept";
    EXPECT_EQ(shown().caret, 999);
    EXPECT_EQ(shown().selected, 1);
    EXPECT_EQ(window->start_byte->caption(), " 1");
  });
  for (const bool yes : {false, true}) {
    backend.key(Key::kF3).then([this] {
      EXPECT_EQ(shown_message().title, "Find");
      EXPECT_EQ(without_blanks(shown_message().text), without_blanks(kDropEditsQuestion));
    });
    backend.type(yes ? "y" : "n");
    if (!yes) {
      backend.then([this] {
        EXPECT_EQ(window->text1->text()[0], 'Q') << "No changes nothing";
        EXPECT_EQ(shown().caret, 999);
      });
    }
  }
  expect_match(2200, 4, "Yes loads the match's block");
  run_script();
}

// Find searched the file on disk and only moved the caret in the block on screen: once bytes
// were typed in or deleted before a match, the caret landed on shifted bytes that did not
// match. Find searches the block's text as it is now, and the file elsewhere.
TEST_F(FindTest, FindSearchesTheBlockAsEditedAndSelectsTheMatchingBytes) {
  const struct {
    const char* what;
    int caret, deletes;  // the edit: Delete pressed there, then `typed` inserted
    std::string typed;
    std::string text;
    int found_at;  // its offset in the block; -1: "Not found"
  } cases[] = {
      {"three bytes typed before the match", 10, 0, "abc", "MARK", 302},
      {"five bytes deleted before it", 10, 5, "", "MARK", 294},
      {"a match typed into the block", 50, 0, "MARK", "MARK", 50},
      {"the match's first byte deleted", 299, 1, "", "MARK", -1},
  };
  for (const auto& c : cases) {
    load(marked_file());
    edit(c.caret, c.deletes, c.typed);
    std::string edited;
    backend.then([this, &edited] {
      edited = window->text1->text();
      window->text1->set_selection_start(0);
    });
    find(c.text, false, true);
    backend.then([this, &c, &edited] {
      if (c.found_at < 0) {
        EXPECT_EQ(shown_message(), (ShownMessage{"Find", "Not found"})) << c.what;
        return;
      }
      EXPECT_EQ(app.shown_forms().size(), 1u) << c.what << ": no question, no message";
      EXPECT_EQ(window->text1->text(), edited) << c.what << ": the edits are kept";
      EXPECT_EQ(window->start_byte->caption(), " 1") << c.what;
      EXPECT_EQ(shown().caret, c.found_at) << c.what;
      EXPECT_EQ(shown().selected, 4) << c.what;
      EXPECT_EQ(edited.substr(static_cast<std::size_t>(c.found_at), 4), c.text) << c.what;
      EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = " + std::to_string(static_cast<unsigned char>(c.text[0])))
          << c.what;
    });
    if (c.found_at < 0) backend.key(Key::kEnter);
    run_script();
  }
}

// F3 and Shift+F3 step through the matches of the edited block; past its end the file's
// bytes count at their own positions, which the block's edits do not shift (the write-back
// writes in place), and a match there loads its block as Go To would, after the question.
TEST_F(FindTest, F3AndShiftF3StepThroughTheEditedBlockAndThenTheFileAtItsOwnPositions) {
  load(marked_file());
  edit(10, 5, "");
  edit(400, 0, "MARK");  // the block: 999 bytes, "MARK" at 294 (moved) and 400 (typed)
  const auto expect_in_block = [this](int offset, const std::string& where) {
    backend.then([this, offset, where] {
      EXPECT_EQ(app.shown_forms().size(), 1u) << where;
      EXPECT_EQ(window->text1->text().size(), 999u) << where;
      EXPECT_EQ(shown().caret, offset) << where;
      EXPECT_EQ(window->text1->text().substr(static_cast<std::size_t>(offset), 4), "MARK") << where;
    });
  };
  backend.then([this] { window->text1->set_selection_start(0); });
  find("mark", false, false);
  expect_in_block(294, "the match moved by the deletion");
  backend.key(Key::kF3);
  expect_in_block(400, "F3: the match typed in");
  backend.key(Key::kF3, forms::kShift);
  expect_in_block(294, "Shift+F3");
  backend.key(Key::kF3).key(Key::kF3).then([this] {
    EXPECT_EQ(without_blanks(shown_message().text), without_blanks(kDropEditsQuestion)) << "1000 is past the block";
  });
  backend.type("y");
  expect_match(1000, 1, "the file's own position 1000");
  backend.key(Key::kF3);
  expect_match(2200, 4, "and 2200");
  run_script();
}

TEST_F(FindTest, WithoutAFileFindSaysSoAtOnce) {
  for (const bool again : {false, true}) {
    if (again) {
      backend.key(Key::kF3);
    } else {
      press_ctrl('F');
    }
    backend.then([this] {
      EXPECT_EQ(shown_message(), (ShownMessage{"Find", "Open a file first: Find searches the open file"}));
    });
    backend.key(Key::kEnter).then([this] { EXPECT_EQ(app.shown_forms().size(), 1u); });
  }
  run_script();
}

}  // namespace
}  // namespace korvex
