#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::numbered_bytes;
using korvex_test::Shown;

class GoToTest : public korvex_test::ReachTest {
 protected:
  // Ctrl+G, the prefilled text replaced by `typed` (erased when empty), Enter.
  void go_to(const std::string& typed) {
    press_ctrl('G');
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
  backend.then([this] { window->text1->set_focus(); });
  for (int i = 0; i < 5; ++i) backend.key(Key::kRight);
  for (const std::string typed : {"0", "2501", "abc", "", "0x", "h", "99999999999999999999999"}) {
    go_to(typed);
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

}  // namespace
}  // namespace korvex
