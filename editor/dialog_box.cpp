#include "editor/dialog_box.h"

namespace korvex {

namespace {

constexpr int kButtonWidth = 10;

}  // namespace

DialogBox::DialogBox(forms::App& app, std::string_view name, std::string_view title, int height, int width,
                     std::string help_text, DialogButtons buttons)
    : app_(app), form_(std::make_unique<forms::Form>(app, std::string(name))) {
  form_->set_caption(std::string(title));
  form_->set_border_style(forms::kDoubleBorder);
  form_->set_back_colour(forms::kLightGrey);
  form_->set_fore_colour(forms::kBlack);
  form_->set_visible(false);
  form_->set_help_text(std::move(help_text));
  form_->move((app.screen_columns() - width) / 2, (app.screen_rows() - height) / 2, width, height);
  const int interior_width = width - 2;
  if (buttons == DialogButtons::kClose) {
    forms::CommandButton& close = button("Close", "&Close", interior_width - kButtonWidth - 2, 100);
    close.set_default(true);
    close.set_cancel(true);
    close.on_click = [this] { form_->hide(); };
    return;
  }
  const int gap = (interior_width - 2 * kButtonWidth) / 3;
  forms::CommandButton& ok = button("OK", "OK", gap, 100);
  forms::CommandButton& cancel = button("Cancel", "Cancel", interior_width - gap - kButtonWidth, 101);
  ok.set_default(true);
  cancel.set_cancel(true);
  ok.on_click = [this] {
    accepted_ = true;
    form_->hide();
  };
  cancel.on_click = [this] { form_->hide(); };
}

forms::CommandButton& DialogBox::button(const char* name, const char* caption, int left, int tab_index) {
  forms::CommandButton& b = add<forms::CommandButton>(name, button_row(), left, 2, kButtonWidth, tab_index);
  b.set_caption(caption);
  return b;
}

bool DialogBox::run() {
  accepted_ = false;
  app_.show_modal(*form_);
  return accepted_;
}

}  // namespace korvex
