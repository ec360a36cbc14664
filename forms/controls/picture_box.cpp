#include "forms/controls/picture_box.h"

namespace forms {

PictureBox::PictureBox(std::string name) : Control(ControlKind::kPictureBox, std::move(name)) {
  set_tab_stop(false);
}

void PictureBox::paint(Painter& painter) const {
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  painter.fill({0, 0, height(), width()}, ' ', fore, back);
  painter.frame({0, 0, height(), width()}, static_cast<BorderStyle>(border_style()), fore, back);
}

}  // namespace forms
