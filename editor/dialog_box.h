#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "forms/controls/app.h"
#include "forms/controls/command_button.h"
#include "forms/controls/form.h"

// A small modal box of the main window in the look of the message box: a double border,
// black on light grey, the title in the top border, centred on the screen, with OK (the
// default button, Enter) and Cancel (the cancel button, Esc) in its last rows, or a Close
// button alone at the right that both Enter and Esc press. The caller adds its controls
// (tab indexes below 100, or above 101 to come after the box's buttons) and runs it.
namespace korvex {

enum class DialogButtons : std::uint8_t { kOkCancel, kClose };

class DialogBox {
 public:
  DialogBox(forms::App& app, std::string_view name, std::string_view title, int height, int width,
            std::string help_text, DialogButtons buttons = DialogButtons::kOkCancel);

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

  // The row of the box's buttons, in the interior's rows.
  int button_row() const { return form_->height() - 4; }

 private:
  forms::CommandButton& button(const char* name, const char* caption, int left, int tab_index);

  forms::App& app_;
  std::unique_ptr<forms::Form> form_;
  bool accepted_ = false;
};

}  // namespace korvex
