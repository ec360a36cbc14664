/*
 * Builds small modal forms that show a text above one OK button or a Yes and No pair. The text is
 * broken into rows, box_with_text sizes and centres a hidden form around them, and add_button
 * places the buttons by that same size. The click handlers hide the form, and for a question they
 * first store the answer in a variable of the caller. ask_yes_no runs the whole sequence and
 * returns that answer.
 */
#include "forms/controls/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/controls/app.h"
#include "forms/controls/command_button.h"
#include "forms/controls/label.h"
#include "forms/core/text_wrap.h"

namespace forms {

namespace {

constexpr int kWidestText = 60;

// The rows of a message: broken at line ends and, where a row is too wide, at blanks.
std::vector<std::string> message_rows(std::string_view text) {
  std::vector<std::string> rows;
  std::string line;
  // Wraps the line gathered so far, adds its rows to the result and empties it for the next.
  auto flush = [&] {
    for (std::string& row : wrap_at_blanks(line, kWidestText)) rows.push_back(std::move(row));
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Skipping the CR of a CR LF pair leaves the LF to break the line, so the pair makes one break
    // and not two. A CR on its own still breaks.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      flush();
      continue;
    }
    line.push_back(c);
  }
  // The last line has no line end after it to flush it.
  flush();
  return rows;
}

constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 4;

// A button of a question: a letter typed without Alt or Ctrl presses the button of the box
// whose access key it is, as Alt and the letter would.
class AnswerButton : public CommandButton {
 public:
  using CommandButton::CommandButton;

  bool handle_key(const Event& event) override {
    // The button's own keys come first; only a key it leaves alone is tried as a letter.
    if (CommandButton::handle_key(event)) return true;
    if (event.key != Key::kCharacter || (event.modifiers & (kAlt | kCtrl)) != 0 || form() == nullptr) return false;
    // Only a to z are turned into capitals, so y becomes Y and matches an access key held as a
    // capital.
    const char letter = upper_letter(event.byte);
    for (Control* control : form()->controls()) {
      auto* button = dynamic_cast<CommandButton*>(control);
      // Labels fail the cast and are passed over, as are buttons that are hidden or disabled.
      if (button == nullptr || !button->shown_and_enabled() || button->access_key() != letter) continue;
      form()->set_focus(*button);
      raise(button->on_click);
      return true;
    }
    return false;
  }

 private:
  static char upper_letter(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<char>(byte - 'a' + 'A') : static_cast<char>(byte);
  }
};

struct BoxSize {
  int width;
  int height;
};

// The box with its rows of text, sized for the text, the title and `buttons_width`.
std::unique_ptr<Form> box_with_text(App& app, std::string_view text, std::string_view title, int screen_rows,
                                    int screen_columns, int buttons_width, BoxSize& size) {
  const std::vector<std::string> rows = message_rows(text);
  int widest = 0;
  for (const std::string& row : rows) widest = std::max(widest, static_cast<int>(row.size()));
  // A 20-character row with a 5-character title and one button gives max(24, 11, 16, 16) = 24
  // columns.
  size.width = std::max({widest + 4, static_cast<int>(title.size()) + 6, buttons_width + 6, 16});
  // One row of text gives a height of 7: the text at top 1, a blank row, then the two-row button
  // at 3, which add_button reaches as height - 4.
  size.height = static_cast<int>(rows.size()) + 6;

  auto box = std::make_unique<Form>(app, "MessageBox");
  box->set_caption(std::string(title));
  box->set_border_style(kDoubleBorder);
  box->set_back_colour(kLightGrey);
  box->set_fore_colour(kBlack);
  // Stays hidden until the caller shows it, as ask_yes_no does with show_modal.
  box->set_visible(false);
  box->move((screen_columns - size.width) / 2, (screen_rows - size.height) / 2, size.width, size.height);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    Label& label = box->add<Label>(*box, "Text" + std::to_string(i + 1));
    // The text is data, so an "&" in it is shown and does not mark an access key.
    label.set_access_marks(false);
    label.set_caption(rows[i]);
    label.set_back_colour(kLightGrey);
    label.set_fore_colour(kBlack);
    label.set_top(1 + static_cast<int>(i));
    label.set_left(1);
    label.set_width(size.width - 4);
    label.set_height(1);
    // A single row is centred; several rows keep a common left edge so that they read as a
    // paragraph.
    label.set_alignment(rows.size() == 1 ? Alignment::kCentre : Alignment::kLeft);
  }
  return box;
}

template <class Button>
Button& add_button(Form& box, const BoxSize& size, const char* name, const char* caption, int left, int tab_index) {
  Button& button = box.add<Button>(box, name);
  button.set_caption(caption);
  button.set_back_colour(kLightGrey);
  button.set_height(2);
  button.set_width(kButtonWidth);
  button.set_top(size.height - 4);
  button.set_left(left);
  button.set_tab_index(tab_index);
  return button;
}

}  // namespace

std::unique_ptr<Form> make_message_box(App& app, std::string_view text, std::string_view title, int screen_rows,
                                       int screen_columns) {
  BoxSize size{};
  auto box = box_with_text(app, text, title, screen_rows, screen_columns, kButtonWidth, size);
  CommandButton& ok = add_button<CommandButton>(*box, size, "OK", "OK", (size.width - 2 - kButtonWidth) / 2, 0);
  ok.set_default(true);
  ok.set_cancel(true);
  // The handler keeps the form's own address, which stays the same when the unique_ptr is
  // returned; a reference to the local `box` would dangle.
  Form* form = box.get();
  ok.on_click = [form] { form->hide(); };
  return box;
}

// Both handlers hold `yes` by reference, so the caller's variable has to live as long as the
// buttons can be clicked.
std::unique_ptr<Form> make_yes_no_box(App& app, std::string_view text, std::string_view title, int screen_rows,
                                      int screen_columns, bool& yes) {
  constexpr int kButtonsWidth = 2 * kButtonWidth + kButtonGap;
  BoxSize size{};
  auto box = box_with_text(app, text, title, screen_rows, screen_columns, kButtonsWidth, size);
  // In the narrowest box, 30 columns, this is (30 - 2 - 24) / 2 = 2, which puts No at 16.
  const int left = (size.width - 2 - kButtonsWidth) / 2;
  // No comes first in the tab order, so that it has the focus when the box comes up.
  AnswerButton& yes_button = add_button<AnswerButton>(*box, size, "Yes", "&Yes", left, 1);
  AnswerButton& no_button = add_button<AnswerButton>(*box, size, "No", "&No", left + kButtonWidth + kButtonGap, 0);
  no_button.set_default(true);
  no_button.set_cancel(true);
  Form* form = box.get();
  // Set before any click, so a box that closes without either handler running counts as No.
  yes = false;
  yes_button.on_click = [form, &yes] {
    yes = true;
    form->hide();
  };
  no_button.on_click = [form, &yes] {
    yes = false;
    form->hide();
  };
  return box;
}

bool ask_yes_no(App& app, std::string_view text, std::string_view title) {
  // Declared before the box and so destroyed after it, which keeps the handlers' reference valid.
  bool yes = false;
  std::unique_ptr<Form> box = make_yes_no_box(app, text, title, app.screen_rows(), app.screen_columns(), yes);
  app.show_modal(*box);
  return yes;
}

}  // namespace forms
