#pragma once

#include "forms/controls/control.h"

// A command button: pressed with the mouse, Space or Enter while focused, its access key,
// or Enter / Esc when it is the form's default / cancel button. Pressing raises Click.
namespace forms {

class CommandButton : public Control {
 public:
  explicit CommandButton(std::string name);

  // Whether the form presses this button for Enter (default) or Esc (cancel). Setting either
  // on takes it from every other button of the form.
  bool is_default() const;
  void set_default(bool on);
  bool is_cancel() const;
  void set_cancel(bool on);

  bool takes_focus() const override { return true; }
  // Enter presses the focused button, not the default one.
  bool wants_enter() const override { return true; }
  // An access key focuses and presses the button.
  bool press_access_key() override;
  void paint(Painter& painter) const override;
  bool handle_key(const Event& event) override;
  bool handle_mouse(const Event& event, int row, int column) override;
};

}  // namespace forms
