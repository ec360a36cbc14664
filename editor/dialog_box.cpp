/*
 * Builds a hidden, centred form whose buttons each store their index in pressed_ and hide the
 * form. choose() shows the form modally and returns the index left in pressed_, and run() reduces
 * that to a yes or no. Both constructors call set_up before adding buttons, because button_row()
 * reads the height that set_up gives the form.
 */
#include "editor/dialog_box.h"

#include <algorithm>
#include <cstring>

namespace korvex {

namespace {

constexpr int kButtonWidth = 10;

// A caption's width on the button, its access mark left out, with a cell of room each side.
int button_width(const char* caption) {
  const auto marks = static_cast<int>(std::count(caption, caption + std::strlen(caption), '&'));
  // "&Close" has 6 characters, one of them a mark, so it needs 6 - 1 + 2 = 7 cells and is raised
  // to 10.
  return std::max(kButtonWidth, static_cast<int>(std::strlen(caption)) - marks + 2);
}

}  // namespace

DialogBox::DialogBox(forms::App& app, std::string_view name, std::string_view title, int height, int width,
                     std::string help_text, DialogButtons buttons)
    : app_(app), form_(std::make_unique<forms::Form>(app, std::string(name))) {
  set_up(title, height, width, std::move(help_text));
  if (buttons == DialogButtons::kOkCancel) {
    add_buttons({{"OK", "OK"}, {"Cancel", "Cancel"}});
    return;
  }
  // The only button has index 0 and cancel_ stays 0, so choose() gives 0 however the box closes.
  forms::CommandButton& close = button("Close", "&Close", width - 2 - kButtonWidth - 2, kButtonWidth, 0);
  close.set_default(true);
  close.set_cancel(true);
}

DialogBox::DialogBox(forms::App& app, std::string_view name, std::string_view title, int height, int width,
                     std::string help_text, const std::vector<Button>& buttons)
    : app_(app), form_(std::make_unique<forms::Form>(app, std::string(name))) {
  set_up(title, height, width, std::move(help_text));
  add_buttons(buttons);
}

void DialogBox::set_up(std::string_view title, int height, int width, std::string help_text) {
  form_->set_caption(std::string(title));
  form_->set_border_style(forms::kDoubleBorder);
  form_->set_back_colour(forms::kLightGrey);
  form_->set_fore_colour(forms::kBlack);
  form_->set_visible(false);
  form_->set_help_text(std::move(help_text));
  form_->move((app_.screen_columns() - width) / 2, (app_.screen_rows() - height) / 2, width, height);
}

// The buttons spread over the interior: a gap at each end as wide as a share of the room
// left, the rest of it between them.
void DialogBox::add_buttons(const std::vector<Button>& buttons) {
  const int interior_width = form_->width() - 2;
  const auto count = static_cast<int>(buttons.size());
  int widths = 0;
  for (const Button& b : buttons) widths += button_width(b.caption);
  const int room = std::max(0, interior_width - widths);
  // With three buttons of 10 in an interior of 41, room is 11, edge 2 and between (11 - 4) / 2 =
  // 3, so the first two start at 2 and 15.
  const int edge = room / (count + 1);
  const int between = count > 1 ? (room - 2 * edge) / (count - 1) : 0;
  cancel_ = count - 1;
  int left = edge;
  for (int index = 0; index < count; ++index) {
    const Button& button_named = buttons[static_cast<std::size_t>(index)];
    const int width = button_width(button_named.caption);
    const bool last = index == count - 1;
    // The divisions drop remainders, so the last button is placed from the right edge: at 41 - 2 -
    // 10 = 29 in that example, where adding up would give 28.
    if (last && count > 1) left = interior_width - edge - width;
    forms::CommandButton& b = button(button_named.name, button_named.caption, left, width, index);
    b.set_default(index == 0);
    b.set_cancel(last);
    left += width + between;
  }
}

forms::CommandButton& DialogBox::button(const char* name, const char* caption, int left, int width, int index) {
  forms::CommandButton& b = add<forms::CommandButton>(name, button_row(), left, 2, width, 100 + index);
  b.set_caption(caption);
  // The handler keeps `this`, so the box must stay at its address as long as the form can call it.
  b.on_click = [this, index] {
    pressed_ = index;
    form_->hide();
  };
  return b;
}

// Index 0 is also the cancel button when there is only one, hence the test of cancel_.
bool DialogBox::run() { return choose() == 0 && cancel_ > 0; }

int DialogBox::choose() {
  // Set before showing, so that closing without a click counts as cancel and no answer of an
  // earlier run remains.
  pressed_ = cancel_;
  app_.show_modal(*form_);
  return pressed_;
}

}  // namespace korvex
