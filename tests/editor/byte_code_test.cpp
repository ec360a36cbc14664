#include <gtest/gtest.h>

#include <string>

#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;

class ByteCodeTest : public korvex_test::ReachTest {};

TEST_F(ByteCodeTest, CtrlVAndACodeTypesThatByteInTheBlock) {
  const struct {
    std::string keys;  // typed after Ctrl+V
    std::string text;  // the block afterwards, "xyz" at first with the caret after "x"
    int beeps;
  } cases[] = {
      {"065", "xAyz", 0},  {"x41", "xAyz", 0},     {"X0a", "x\nyz", 0},  {"000", std::string("x\0yz", 4), 0},
      {"255", "x\xFFyz", 0}, {"256", "xyz", 1},    {"q", "xyz", 1},      {"x4g", "xyz", 1},
      {"1", "xyz", 0} /* still waiting */,
  };
  for (const auto& c : cases) {
    const int beeps_before = backend.beeps();
    load("xyz");
    backend.then([this] {
      window->text1->set_focus();
      window->text1->set_selection_start(1);
    });
    press_ctrl('V');
    backend.type(c.keys).then([this, c, beeps_before] {
      EXPECT_EQ(window->text1->text(), c.text) << c.keys;
      EXPECT_EQ(backend.beeps() - beeps_before, c.beeps) << c.keys;
      if (c.text.size() == 4) {
        EXPECT_EQ(window->text1->selection_start(), 2) << c.keys;
        // The inspector follows the typed byte as it follows any typed character.
        EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = 121") << c.keys;
        EXPECT_EQ(window->byte_in_mem->caption(), " 4") << c.keys;
      }
    });
    run_script();
  }
}

TEST_F(ByteCodeTest, OverwriteModeReplacesTheByteAtTheCaretAndAKeyAfterARefusalIsTypedAgain) {
  load("xyz");
  backend.then([this] { window->text1->set_focus(); }).key(Key::kInsert);
  press_ctrl('V');
  backend.type("x01").then([this] { EXPECT_EQ(window->text1->text(), "\x01yz"); });
  press_ctrl('V');
  backend.key(Key::kLeft).type("q").then([this] {
    EXPECT_EQ(backend.beeps(), 1) << "Left cancels the code";
    EXPECT_EQ(window->text1->text(), "\x01qz") << "the caret did not move; q overwrites";
  });
  // A code started before the focus left the block is over when it comes back.
  press_ctrl('V');
  backend.key(Key::kTab).key(Key::kTab, forms::kShift).type("0").then([this] {
    EXPECT_EQ(window->text1->text(), "\x01q0") << "an ordinary 0";
    EXPECT_EQ(backend.beeps(), 1);
  });
  run_script();
}

// Esc after Ctrl+V and a digit went to the window as the Alt prefix: the code went on
// after it ("65" then typed "A"), and an "x" right after Esc pressed Exit.
TEST_F(ByteCodeTest, EscCancelsAStartedCodeAndIsNoAltPrefix) {
  for (const char* after : {"65", "x"}) {
    const int beeps_before = backend.beeps();
    load("xyz");
    backend.then([this] { window->text1->set_focus(); });
    press_ctrl('V');
    backend.type("0").key(Key::kEscape).then([this, after, beeps_before] {
      EXPECT_EQ(backend.beeps() - beeps_before, 1) << after << ": Esc cancels with a beep";
    });
    backend.type(after).then([this, after] {
      EXPECT_EQ(window->text1->text(), std::string(after) + "xyz") << "typed as itself";
      EXPECT_TRUE(window->visible()) << after;
    });
    run_script();
  }
}

}  // namespace
}  // namespace korvex
