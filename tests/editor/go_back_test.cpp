/*
 * Tests going back with Alt+Left, first on CaretHistory alone and then by keys in the editor
 * window. A jump by Go To, Find or F3 puts the position the caret leaves on the history, and
 * Alt+Left takes the newest one of the open file and moves there, or beeps when there is none. The
 * window tests queue keys and checks on the backend, and run_script() at the end of a test plays
 * them in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/block_at.h"
#include "editor/caret_history.h"
#include "forms/controls/text_box.h"
#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::numbered_bytes;
using korvex_test::without_blanks;

TEST(CaretHistory, NewestFirstPerFileAndAtMostItsDepth) {
  CaretHistory history;
  // More pushes than the history holds, so the lowest positions drop out: the pops below give 150
  // and downward for kDepth entries, then nothing.
  for (std::int64_t p = 1; p <= 150; ++p) history.push("a", p);
  EXPECT_EQ(history.size(), CaretHistory::kDepth);
  for (std::int64_t p = 150; p > 150 - static_cast<std::int64_t>(CaretHistory::kDepth); --p) {
    EXPECT_EQ(history.pop("a"), p);
  }
  EXPECT_EQ(history.pop("a"), std::nullopt) << "the oldest were forgotten";

  // Leaves three entries, 7 and 8 for "a" and 9 for "b". Popping "a" has to reach past the newer 9
  // without removing it.
  history.push("a", 7);
  history.push("a", 7);
  history.push("a", 8);
  history.push("b", 9);
  EXPECT_EQ(history.size(), 3u) << "a position equal to the newest is not pushed again";
  EXPECT_EQ(history.pop("a"), 8) << "past another file's newer entry";
  EXPECT_EQ(history.pop("a"), 7);
  EXPECT_EQ(history.pop("a"), std::nullopt);
  EXPECT_EQ(history.pop("b"), 9) << "kept for its own file";
  EXPECT_EQ(history.size(), 0u);
}

class GoBackTest : public korvex_test::ReachTest {
 protected:
  void go_to(const std::string& typed) {
    press_ctrl('G');
    backend.type(typed).key(Key::kEnter);
  }

  void find(const std::string& text) {
    press_ctrl('F');
    // Has to be a queued step, because the box exists only once the script has played Ctrl+F.
    backend.then([this, text] { app.shown_forms().back()->get<forms::TextBox>("What").set_text(text); });
    backend.key(Key::kEnter);
  }

  void back() { backend.key(Key::kLeft, forms::kAlt); }

  void expect_caret_on(std::int64_t position, const std::string& where) {
    backend.then([this, position, where] {
      // Blocks start at 1, 1001, 2001: for 2510, 2509 / 1000 * 1000 + 1 = 2001, with 1000 bytes up
      // to the file's end.
      const std::int64_t start = (position - 1) / 1000 * 1000 + 1;
      EXPECT_EQ(shown(), expected(start, std::min<std::int64_t>(1000, 3000 - start + 1), position)) << where;
      EXPECT_EQ(app.shown_forms().size(), 1u) << where;
    });
  }
};

// 3000 numbered bytes with "pin" at 1200 and 2700.
std::string pinned_file() {
  std::string bytes = numbered_bytes(3000);
  bytes.replace(1199, 3, "pin").replace(2699, 3, "pin");
  return bytes;
}

TEST_F(GoBackTest, AltLeftWalksBackOverGoToFindAndF3AndBeepsWhenEmpty) {
  load(pinned_file());
  backend.then([this] { window->text1->set_selection(4, 4); });  // the caret on byte 5
  go_to("2500");
  go_to("+10");                         // in the block on screen: 2510
  find("pin");                          // from 2510: 2700
  backend.key(Key::kF3, forms::kShift);  // the match before: 1200
  go_to("end-0x10");                    // 2984
  // The history takes the caret's place at the moment of the jump, not where the last jump landed.
  // So this move makes the next Go To record 2001, and 2984 does not turn up in the walk back.
  backend.then([this] { window->text1->set_selection(0, 0); });  // moved by hand to 2001
  go_to("1");
  expect_caret_on(1, "after the last Go To");
  for (const std::int64_t position : {2001, 1200, 2700, 2510, 2500, 5}) {
    back();
    expect_caret_on(position, "back to " + std::to_string(position));
  }
  backend.then([this] { EXPECT_EQ(backend.beeps(), 0); });
  back();
  backend.then([this] { EXPECT_EQ(backend.beeps(), 1) << "nothing left to go back to"; });
  expect_caret_on(5, "the beep moved nothing");
  run_script();
}

TEST_F(GoBackTest, GoingBackAsksBeforeDroppingEditsAndNoKeepsThePosition) {
  load(pinned_file());
  go_to("2500");
  backend.then([this] { window->text1->set_focus(); }).key(Key::kInsert).type("Q");
  back();
  backend.then([this] {
    EXPECT_EQ(shown_message().title, "Go To");
    EXPECT_EQ(without_blanks(shown_message().text), without_blanks(kDropEditsQuestion));
  });
  // The refused step must not use up its history entry: the next Alt+Left asks again, and Yes
  // still leads to position 1. The caret was on 2500, offset 499 of the block from 2001, where Q
  // now stands.
  backend.type("n").then([this] {
    EXPECT_EQ(window->start_byte->caption(), " 2001");
    EXPECT_EQ(window->text1->text()[499], 'Q');
  });
  back();
  backend.type("y");
  expect_caret_on(1, "Yes goes back");
  run_script();
}

TEST_F(GoBackTest, PositionsOfAnotherFileAreNotGoneBackTo) {
  load(pinned_file());
  go_to("2500");
  // The other file is as long as the first, so the remembered position would be valid in it too;
  // the beep shows that entries are told apart by file and not by range.
  backend.then([this] {
    const std::string other = dir.write("other.bin", numbered_bytes(3000));
    korvex::command_line_load(app, korvex::command_tail_of(korvex_test::dos_path_of(other)));
  });
  back();
  backend.then([this] {
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(window->start_byte->caption(), " 1");
  });
  run_script();
}

TEST_F(GoBackTest, WithoutAFileAltLeftBeeps) {
  back();
  backend.then([this] { EXPECT_EQ(backend.beeps(), 1); });
  run_script();
}

}  // namespace
}  // namespace korvex
