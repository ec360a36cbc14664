/*
 * Paints nothing but its face and stays out of the Tab order.
 */
#include "forms/controls/picture_box.h"

namespace forms {

PictureBox::PictureBox(std::string name) : Control(std::move(name)) {
  set_tab_stop(false);
}

void PictureBox::paint(Painter& painter) const { paint_face(painter); }

}  // namespace forms
