/*
 * Answers the yes/no box with scripted keys and clicks on a headless backend, then checks the
 * answer, the leftover script and the look of the box beside the OK box. The call that opens a box
 * returns once the box is answered, so a test queues its input first and opens the box afterwards.
 * Steps queued with then run while the box is up, which lets a test read the screen or locate a
 * button at that moment.
 */
#include "forms/controls/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "forms/controls/app.h"
#include "forms/terminal/headless_backend.h"

namespace forms {
namespace {

class YesNoBoxTest : public ::testing::Test {
 protected:
  YesNoBoxTest() : app(backend) {}

  // The row and column of the first cell of `text` on the screen as the app draws it now.
  std::pair<int, int> place_of(const std::string& text) const {
    // A row holds one byte per cell, so the byte offset that find returns is also the screen
    // column.
    const Screen screen = app.draw();
    for (int row = 0; row < app.screen_rows(); ++row) {
      const std::size_t column = screen.row_bytes(row).find(text);
      if (column != std::string::npos) return {row, static_cast<int>(column)};
    }
    // ADD_FAILURE records the failure but does not return, so a place must still be given back.
    ADD_FAILURE() << "'" << text << "' is not on the screen";
    return {0, 0};
  }

  // Scripts a click on the button whose face shows `caption`, found once the box is up.
  void click_on(const std::string& caption) {
    // The box is not drawn yet at this point, so the search waits in the script. The caption is
    // captured by value because the step runs after this call has returned.
    backend.then([this, caption] {
      const auto [row, column] = place_of(caption);
      backend.click(row, column);
    });
  }

  // Must stay declared before app: members are built in this order, and app takes the backend in
  // its constructor.
  HeadlessBackend backend;
  App app;
};

TEST_F(YesNoBoxTest, AnswersAsTheKeysAndTheMouseSay) {
  struct Case {
    const char* what;
    std::function<void()> script;
    bool yes;
  };
  const Case cases[] = {
      {"Enter on No, which has the focus first", [this] { backend.key(Key::kEnter); }, false},
      {"Esc", [this] { backend.key(Key::kEscape); }, false},
      {"y", [this] { backend.type("y"); }, true},
      {"Y", [this] { backend.type("Y"); }, true},
      {"Alt+Y", [this] { backend.alt('y'); }, true},
      {"n", [this] { backend.type("n"); }, false},
      {"another letter does nothing, then y", [this] { backend.type("qy"); }, true},
      {"Tab to Yes, Enter", [this] { backend.key(Key::kTab).key(Key::kEnter); }, true},
      {"Tab, Tab back to No, Enter", [this] { backend.key(Key::kTab).key(Key::kTab).key(Key::kEnter); }, false},
      {"Tab to Yes, Space", [this] { backend.key(Key::kTab).type(" "); }, true},
      {"Tab to Yes, Esc", [this] { backend.key(Key::kTab).key(Key::kEscape); }, false},
      {"a click on Yes", [this] { click_on("Yes"); }, true},
      {"a click on No", [this] { click_on("No "); }, false},
  };
  for (const Case& c : cases) {
    c.script();
    EXPECT_EQ(ask_yes_no(app, "Write it back?", "Korvex"), c.yes) << c.what;
    // An answer alone could come too early: in "qy" the box must survive the q and take the y,
    // which leaves nothing pending.
    EXPECT_EQ(backend.pending(), 0U) << c.what << ": the box closed before the script ended";
    EXPECT_TRUE(app.shown_forms().empty()) << c.what;
  }
}

TEST_F(YesNoBoxTest, LooksLikeTheOkBoxWithTwoButtonsAndTheFocusOnNo) {
  // Text wider than both buttons, so that both boxes take its width.
  const char* text = "Bytes 999 to 1000 keep their old values. Write it back?";
  std::string ok_box;
  std::string question;
  // The frame is copied before Enter is delivered, because Enter closes the box.
  backend.then([this, &ok_box] { ok_box = backend.frame_text(); }).key(Key::kEnter);
  app.message_box(text, 0, "Korvex");
  backend.then([this, &question] { question = backend.frame_text(); }).key(Key::kEnter);
  ask_yes_no(app, text, "Korvex");

  const auto rows_of = [](const std::string& frame) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    // Splits at line feeds; anything after the last one is dropped.
    for (std::size_t end; (end = frame.find('\n', start)) != std::string::npos; start = end + 1) {
      rows.push_back(frame.substr(start, end - start));
    }
    return rows;
  };
  const std::vector<std::string> ok_rows = rows_of(ok_box);
  const std::vector<std::string> question_rows = rows_of(question);
  // Stops here on a mismatch, since the loop indexes both lists with the same row.
  ASSERT_EQ(ok_rows.size(), question_rows.size());
  for (std::size_t row = 0; row < ok_rows.size(); ++row) {
    if (ok_rows[row].find("OK") != std::string::npos) {
      EXPECT_NE(question_rows[row].find("[  Yes   ]    \u25ba   No   \u25c4"), std::string::npos) << question_rows[row];
    } else {
      EXPECT_EQ(question_rows[row], ok_rows[row]) << "row " << row << ": the frame, title and text are the OK box's";
    }
  }
}

}  // namespace
}  // namespace forms
