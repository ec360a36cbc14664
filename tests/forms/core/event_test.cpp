/*
 * Builds events through their factory functions and checks two things from tables of cases: the
 * number that key_code gives and the text that the stream operator prints.
 */
#include "forms/core/event.h"

#include <gtest/gtest.h>

#include <sstream>

namespace forms {
namespace {

// A character gives its own byte and a named key a fixed number that Shift leaves alone, as
// Shift+Tab is still 9. Alt gives the upper-case letter, so 'x' comes out as 88, and a click gives
// 0.
TEST(Event, KeyCodes) {
  struct Case { Event event; int code; };
  const Case cases[] = {
      {Event::character('a'), 97}, {Event::character(0x82), 0x82}, {Event::key_press(Key::kEnter), 13},
      {Event::key_press(Key::kTab, kShift), 9}, {Event::key_press(Key::kEscape), 27},
      {Event::key_press(Key::kBackspace), 8}, {Event::key_press(Key::kDelete), 46},
      {Event::key_press(Key::kInsert), 45}, {Event::key_press(Key::kHome), 36},
      {Event::key_press(Key::kEnd), 35}, {Event::key_press(Key::kPageUp), 33},
      {Event::key_press(Key::kPageDown), 34}, {Event::key_press(Key::kLeft), 37},
      {Event::key_press(Key::kUp), 38}, {Event::key_press(Key::kRight), 39},
      {Event::key_press(Key::kDown), 40}, {Event::key_press(Key::kF1), 112},
      {Event::key_press(Key::kF12), 123}, {Event::alt('x'), 'X'}, {Event::click(1, 2), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.event.key_code(), c.code) << c.event;
}

// A printable character is shown in quotes with its code, a control code such as 7 by the code
// alone.
TEST(Event, PrintsItself) {
  struct Case { Event event; const char* text; };
  const Case cases[] = {
      {Event::key_press(Key::kTab, kShift), "key Tab+Shift"},
      {Event::key_press(Key::kHome, kCtrl), "key Home+Ctrl"},
      {Event::character('A'), "char 'A' (65)"},
      {Event::character(7), "char (7)"},
      {Event::alt('x'), "alt X"},
      {Event::click(3, 14), "click 3,14"},
      {Event::double_click(3, 14), "double-click 3,14"},
      {Event::wheel(0, 5, true), "wheel up 0,5"},
      {Event::wheel(0, 5, false), "wheel down 0,5"},
      {Event::resize(), "resize"},
      {Event::quit(), "quit"},
  };
  for (const Case& c : cases) {
    // A new stream for each case, or the texts would pile up.
    std::ostringstream out;
    out << c.event;
    EXPECT_EQ(out.str(), c.text);
  }
}

}  // namespace
}  // namespace forms
