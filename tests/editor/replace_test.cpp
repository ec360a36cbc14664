/*
 * Drives the Replace box with scripted keys and checks the block, the caret, the messages and the
 * saved file. Keys and checks alike are queued on the backend and take effect in order once
 * run_script() is called, so a check queued with backend.then sees the window as it is between two
 * keys. Replacing changes the block in memory; the file changes when the script presses Alt+S,
 * which is why the file is read after run_script().
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/block_at.h"
#include "forms/controls/check_box.h"
#include "forms/controls/text_box.h"
#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::bytes_at;
using korvex_test::numbered_bytes;
using korvex_test::without_blanks;

class ReplaceTest : public korvex_test::ReachTest {
 protected:
  // Ctrl+R, the box filled in, then Enter (Replace) or Alt+A (Replace All).
  void replace(const std::string& what, const std::string& with, bool hex, bool all) {
    press_ctrl('R');
    // The box exists only once Ctrl+R has been handled, so it is looked up in a queued step, as
    // the last of the shown forms. The strings are captured by copy because the step runs after
    // this call has returned.
    backend.then([this, what, with, hex] {
      forms::Form& box = *app.shown_forms().back();
      EXPECT_EQ(box.caption(), "Replace");
      box.get<forms::TextBox>("What").set_text(what);
      box.get<forms::TextBox>("With").set_text(with);
      box.get<forms::CheckBox>("Hex").set_value(hex ? 1 : 0);
      box.get<forms::CheckBox>("MatchCase").set_value(1);
    });
    if (all) {
      backend.alt('A');
    } else {
      backend.key(Key::kEnter);
    }
  }

  void expect_block(const std::string& text, int caret, int selected, const std::string& where) {
    backend.then([this, text, caret, selected, where] {
      EXPECT_EQ(window->text1->text(), text) << where;
      EXPECT_EQ(window->text1->selection_start(), caret) << where;
      EXPECT_EQ(window->text1->selection_length(), selected) << where;
      EXPECT_EQ(window->byte_in_mem->caption(), forms::decimal_text(static_cast<std::int64_t>(text.size()))) << where;
      // A single form left means that neither the Replace box nor a message is still open.
      EXPECT_EQ(app.shown_forms().size(), 1u) << where;
    });
  }

  // Checks the message in front, then presses Enter to close it, so that the keys queued next
  // reach the window again.
  void expect_message(const std::string& text, const std::string& where) {
    backend.then([this, text, where] {
      EXPECT_EQ(shown_message().title, "Replace") << where;
      EXPECT_EQ(without_blanks(shown_message().text), without_blanks(text)) << where;
    });
    backend.key(Key::kEnter);
  }
};

TEST_F(ReplaceTest, ReplaceTakesTheMatchAtTheCaretOrTheNextOneAndSelectsTheOneAfter) {
  load("one cat, two cat, three cat");
  // No match starts at the caret, 0, so the one at 4 is replaced and the next, at 13, is selected.
  // The second call then finds that match at the caret itself.
  replace("cat", "dog", false, false);
  expect_block("one dog, two cat, three cat", 13, 3, "the next after the caret, then the one after it selected");
  replace("cat", "dog", false, false);
  expect_block("one dog, two dog, three cat", 24, 3, "the one at the caret");
  replace("cat", "dog", false, false);
  expect_block("one dog, two dog, three dog", 27, 0, "the last: the caret after it");
  replace("cat", "dog", false, false);
  expect_message("Not found", "no more");
  backend.alt('S');
  run_script();
  EXPECT_EQ(korvex_test::read_file(path), "one dog, two dog, three dog") << "Save writes the replacements";
}

TEST_F(ReplaceTest, ReplaceAllChangesEveryMatchInTheBlockAndSaveAsksAsForTyping) {
  load(std::string("cat cut c\x01t cot!", 16));
  // The pattern is "c", any byte, "t", so it also takes the byte 01. Four matches of 3 bytes go,
  // which leaves 16 - 12 = 4 bytes: three blanks and the "!".
  replace("63 ?? 74", "", true, true);
  expect_message("4 matches replaced in the block", "hex with wildcards, replaced by nothing");
  expect_block("   !", 3, 0, "the caret after the last replacement");
  backend.alt('S').then([this] {
    EXPECT_EQ(without_blanks(shown_message().text),
              without_blanks("The memory block is 12 bytes shorter than it was read. Bytes 5 to 16 of the file keep "
                             "their old values. Write it back?"));
  });
  backend.type("y");
  replace("!", "?!", false, true);
  expect_message("1 match replaced in the block", "text");
  replace("cat", "dog", false, true);
  expect_message("Not found in the block", "none left");
  run_script();
  // Save put 4 bytes over the first 4, so the file keeps its length and its old bytes from the
  // fifth on. The later "?!" stayed in the block.
  EXPECT_EQ(korvex_test::read_file(path), std::string("   !cut c\x01t cot!", 16)) << "what Save wrote, no more";
}

TEST_F(ReplaceTest, AMatchInAnotherBlockIsReachedAsFindReachesItAskingBeforeEditsAreDropped) {
  std::string bytes = numbered_bytes(2500);
  // Index 1499 is position 1500, in the block that starts at 1001. There the match is at offset
  // 499, and the caret ends at 499 + 3 = 502.
  bytes.replace(1499, 3, "cat");
  load(bytes);
  backend.then([this] { window->text1->set_focus(); }).key(Key::kInsert).type("Q");
  replace("cat", "dog", false, false);
  backend.then([this] { EXPECT_EQ(without_blanks(shown_message().text), without_blanks(kDropEditsQuestion)); });
  backend.type("n").then([this] {
    EXPECT_EQ(window->text1->text()[0], 'Q') << "No changes nothing";
    EXPECT_EQ(window->start_byte->caption(), " 1");
  });
  replace("cat", "dog", false, false);
  backend.type("y").then([this] {
    EXPECT_EQ(window->start_byte->caption(), " 1001");
    EXPECT_EQ(window->text1->text().substr(499, 3), "dog");
    EXPECT_EQ(window->text1->selection_start(), 502);
  });
  backend.alt('S');
  run_script();
  EXPECT_EQ(bytes_at(path, 1500, 3), "dog");
  EXPECT_EQ(bytes_at(path, 1, 1), bytes.substr(0, 1)) << "the dropped edit stays dropped";
}

TEST_F(ReplaceTest, EachReplaceIsOneStepOfUndoApartFromTypingAroundIt) {
  load("cat cat cat");
  backend.then([this] { window->text1->set_focus(); }).type("a");
  replace("cat", "dog", false, true);
  expect_message("3 matches replaced in the block", "all");
  backend.then([this] { window->text1->set_selection_start(5); });
  replace("dog", "cow", false, false);
  expect_block("adog cow dog", 9, 3, "the next one selected");
  backend.key(Key::kEnd, forms::kCtrl).type("b");
  expect_block("adog cow dogb", 13, 0, "typed, replaced all, replaced one, typed");
  press_ctrl('Z');
  expect_block("adog cow dog", 12, 0, "the typing after it");
  press_ctrl('Z');
  expect_block("adog dog dog", 5, 0, "the one replacement");
  press_ctrl('Z');
  expect_block("acat cat cat", 1, 0, "Replace All, in one step");
  press_ctrl('Z');
  expect_block("cat cat cat", 0, 0, "the typing before it");
  // The two redos repeat the typed "a" and Replace All, whose caret is 12, behind the last
  // replacement, not the 5 that was set afterwards.
  press_ctrl('Y');
  press_ctrl('Y');
  expect_block("adog dog dog", 12, 0, "redone");
  run_script();
}

TEST_F(ReplaceTest, WhatCannotBeUsedIsSaidAndChangesNothing) {
  load("abc");
  const struct {
    std::string what, with;
    bool hex;
    std::string message;
  } cases[] = {
      {"", "x", false, "Type the text to find"},
      {"6", "", true, "Hex must be byte pairs such as 4D 5A ?? 00"},
      {"61", "6", true, "Replace with must be byte pairs such as 4D 5A 90 00"},
      {"61", "??", true, "Replace with must be byte pairs such as 4D 5A 90 00"},
  };
  for (const auto& c : cases) {
    replace(c.what, c.with, c.hex, false);
    expect_message(c.message, c.what + " / " + c.with);
    expect_block("abc", 0, 0, c.what + " / " + c.with);
  }
  // A refused request is remembered too: the box offers the texts of the last case.
  press_ctrl('R');
  backend.then([this] {
    forms::Form& box = *app.shown_forms().back();
    EXPECT_EQ(box.get<forms::TextBox>("What").text(), "61") << "the box offers the last request";
    EXPECT_EQ(box.get<forms::TextBox>("With").text(), "??");
  });
  backend.key(Key::kEscape);
  expect_block("abc", 0, 0, "Cancel");
  run_script();
}

}  // namespace
}  // namespace korvex
