#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls/app.h"
#include "forms/controls/command_button.h"
#include "forms/controls/form.h"

// A small modal box of the main window in the look of the message box: a double border,
// black on light grey, the title in the top border, centred on the screen, with OK (the
// default button, Enter) and Cancel (the cancel button, Esc) in its last rows, a Close
// button alone at the right that both Enter and Esc press, or the buttons the caller names.
// The caller adds its controls (tab indexes below 100, or above the box's buttons' to come
// after them) and runs it.
namespace korvex {

enum class DialogButtons : std::uint8_t { kOkCancel, kClose };

class DialogBox {
 public:
  struct Button {
    const char* name;
    const char* caption;  // "&" before the access key
  };

  DialogBox(forms::App& app, std::string_view name, std::string_view title, int height, int width,
            std::string help_text, DialogButtons buttons = DialogButtons::kOkCancel);
  // With `buttons` side by side in the last rows: the first is the default button, the last
  // the cancel button (tab indexes from 100 on).
  DialogBox(forms::App& app, std::string_view name, std::string_view title, int height, int width,
            std::string help_text, const std::vector<Button>& buttons);

  forms::Form& form() { return *form_; }

  // A control of the box at a place of its interior, black on light grey.
  template <class T>
  T& add(const char* name, int top, int left, int height, int width, int tab_index) {
    T& control = form_->add<T>(*form_, name);
    control.place(top, left, height, width, tab_index);
    control.set_back_colour(forms::kLightGrey);
    control.set_fore_colour(forms::kBlack);
    return control;
  }

  // Shows the box until OK or Cancel closes it; true for OK (never with Close alone).
  bool run();
  // Shows the box until a button closes it: the index of that button among the buttons, the
  // cancel button's also when the box was closed otherwise.
  int choose();

  // The row of the box's buttons, in the interior's rows.
  int button_row() const { return form_->height() - 4; }

 private:
  void set_up(std::string_view title, int height, int width, std::string help_text);
  void add_buttons(const std::vector<Button>& buttons);
  forms::CommandButton& button(const char* name, const char* caption, int left, int width, int index);

  forms::App& app_;
  std::unique_ptr<forms::Form> form_;
  int pressed_ = 0;
  int cancel_ = 0;
};

}  // namespace korvex
