#pragma once

#include "forms/controls/control.h"

// A check box: "[X]" or "[ ]" and its caption. Space while focused, a click on it or its
// access key turns it on or off, which raises Click.
namespace forms {

class CheckBox : public Control {
 public:
  explicit CheckBox(std::string name);

  // 1 when checked, 0 when not; setting another value raises Click.
  int value() const { return value_; }
  void set_value(int value);
  void toggle() { set_value(value_ == 0 ? 1 : 0); }

  bool takes_focus() const override { return true; }
  void paint(Painter& painter) const override;
  std::optional<Cursor> cursor() const override;
  bool handle_key(const Event& event) override;
  bool handle_mouse(const Event& event, int row, int column) override;
  bool press_access_key() override;  // focus and turn on or off

 private:
  int value_ = 0;
};

}  // namespace forms
