#pragma once

#include "forms/controls/control.h"

// A picture box used as a container: its controls count their Top and Left from its
// interior and are drawn, clipped, inside it.
namespace forms {

class PictureBox : public Control {
 public:
  explicit PictureBox(std::string name);

  bool auto_redraw() const { return auto_redraw_; }
  void set_auto_redraw(bool on) { auto_redraw_ = on; }

  void paint(Painter& painter) const override;

 private:
  bool auto_redraw_ = false;
};

}  // namespace forms
