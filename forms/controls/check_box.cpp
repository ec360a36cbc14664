/*
 * Keeps a two-state value and draws it as a mark before the caption. Space, clicks and the access
 * key all go through toggle() to set_value(), the one place that changes value_ and raises Click.
 */
#include "forms/controls/check_box.h"

namespace forms {

CheckBox::CheckBox(std::string name) : Control(std::move(name)) {}

void CheckBox::set_value(int value) {
  // Any non-zero value counts as 1, so setting -1 on a checked box changes nothing and raises no
  // Click.
  const int checked = value != 0 ? 1 : 0;
  if (checked == value_) return;
  value_ = checked;
  // Raised after the value is stored, so the handler reads the new state.
  raise(on_click);
}

void CheckBox::paint(Painter& painter) const {
  const auto back = static_cast<std::uint8_t>(back_colour());
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const std::uint8_t mark = highlight_colour(back_colour());
  painter.fill({0, 0, height(), width()}, ' ', fore, back);
  painter.text(0, 0, value_ != 0 ? "[X]" : "[ ]", fore, back);
  painter.caption(0, 4, caption(), has_focus() ? mark : fore, back, mark);
}

// The cursor stands in the box, as it does in a text box that has the focus.
std::optional<Cursor> CheckBox::cursor() const { return Cursor{0, 1, false}; }

bool CheckBox::handle_key(const Event& event) {
  const bool space = event.key == Key::kCharacter && event.byte == ' ' && event.modifiers == 0;
  if (!space) return false;
  toggle();
  return true;
}

bool CheckBox::press_access_key() {
  set_focus();
  toggle();
  return true;
}

bool CheckBox::handle_mouse(const Event& event, int, int) {
  if (event.mouse != MouseAction::kClick && event.mouse != MouseAction::kDoubleClick) return false;
  toggle();
  return true;
}

}  // namespace forms
