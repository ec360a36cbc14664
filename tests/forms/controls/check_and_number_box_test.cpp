/*
 * Checks how number text is parsed, which keys a number box accepts, and how a check box changes
 * state. The parser is called directly with tables of texts, and the number box gets its
 * characters one by one without a shown form. The check box test instead queues its whole input
 * before the form's modal loop starts, since that loop reads the queue until a handler hides the
 * form.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/controls/app.h"
#include "forms/controls/check_box.h"
#include "forms/controls/command_button.h"
#include "forms/controls/form.h"
#include "forms/controls/number_box.h"
#include "forms/core/text.h"
#include "forms/terminal/headless_backend.h"

namespace forms {
namespace {

TEST(NumberBox, ReadsDecimalAndMarkedHexadecimalNumbers) {
  const struct {
    const char* text;
    std::uint64_t value;
  } accepted[] = {
      {"1", 1},          {"0", 0},           {"2500", 2500},       {"0x9C4", 2500},
      {"0X9c4", 2500},   {"9c4h", 2500},     {"9C4H", 2500},       {" 42 ", 42},
      {"68719476736", 68719476736},          {"0xFFFFFFFFFFFFFFFF", UINT64_MAX},
  };
  for (const auto& c : accepted) EXPECT_EQ(parse_whole_number(c.text), c.value) << c.text;
  // A refused text yields no value rather than a partial one: "9c4" has hex digits but no mark,
  // "0x" and "h" are marks without digits, and the last is UINT64_MAX + 1.
  const char* refused[] = {"", "  ", "abc", "0x", "h", "9c4", "0x9G", "12h3", "1 2", "-1", "18446744073709551616"};
  for (const char* text : refused) EXPECT_EQ(parse_whole_number(text), std::nullopt) << text;
}

TEST(NumberBox, RefusesCharactersNoNumberHoldsWithABeep) {
  HeadlessBackend backend;
  App app(backend);
  Form form(app, "F");
  NumberBox& box = form.add<NumberBox>(form, "Box");
  for (const char c : std::string("0x9C4-z h")) box.handle_key(Event::character(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(box.text(), "0x9C4h");
  // One beep each for '-', 'z' and the blank, which are dropped while the other six characters
  // stay.
  EXPECT_EQ(backend.beeps(), 3);
  // Filtering is per character, so a text of allowed characters can still be no number: here 0x
  // and h mark it twice.
  EXPECT_EQ(box.value(), std::nullopt);
}

TEST(CheckBox, SpaceClickAndAccessKeyTurnItOnAndOffAndRaiseClick) {
  HeadlessBackend backend;
  App app(backend);
  Form form(app, "F");
  form.set_border_style(kNoBorder);
  form.move(0, 0, 30, 3);
  CheckBox& hex = form.add<CheckBox>(form, "Hex");
  hex.place(0, 2, 1, 10, 0);
  hex.set_caption("&Hex");
  CommandButton& close = form.add<CommandButton>(form, "Close");
  close.place(1, 0, 2, 10, 1);
  close.on_click = [&form] { form.hide(); };
  std::vector<int> clicks;
  hex.on_click = [&] { clicks.push_back(hex.value()); };

  // Starting from 0, the space gives 1, the click on row 0, column 5 gives 0, and Alt+H gives 1,
  // hence the X.
  backend.push(Event::character(' ')).click(0, 5).alt('H').then([&] {
    EXPECT_EQ(backend.row(0).substr(0, 9), "  [X] Hex");
    EXPECT_EQ(form.focused(), &hex);
  });
  // Tab moves to Close, so this space presses that button, which hides the form and lets show
  // return.
  backend.key(Key::kTab).push(Event::character(' '));
  form.show(1);
  EXPECT_EQ(clicks, (std::vector<int>{1, 0, 1}));
  hex.set_value(1);
  EXPECT_EQ(clicks.size(), 3u) << "no Click when the value stays";
}

}  // namespace
}  // namespace forms
