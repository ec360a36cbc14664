#pragma once

#include <string_view>

#include "forms/controls/control.h"

// A label: a caption aligned in its cells, optionally framed. A bordered label one row
// high is drawn as a horizontal rule across its width.
namespace forms {

class Label : public Control {
 public:
  explicit Label(std::string name);

  // Raises Change when the caption really changes.
  void set_caption(std::string caption) override;

  Alignment alignment() const { return alignment_; }
  void set_alignment(Alignment alignment) { alignment_ = alignment; }
  bool auto_size() const { return auto_size_; }
  void set_auto_size(bool on) { auto_size_ = on; }
  // Whether "&" in the caption marks an access key (on) or is shown as it is (off: for
  // labels that show data, such as a file name).
  bool access_marks() const { return access_marks_; }
  void set_access_marks(bool on) { access_marks_ = on; }
  // Whether a one-row caption too long for the label shows its end after a "«" (on: for
  // paths) or its start, cut at the label's edge (off).
  bool cut_at_start() const { return cut_at_start_; }
  void set_cut_at_start(bool on) { cut_at_start_ = on; }

  // An access key focuses the next control in tab order (unless "&" is shown as it is).
  bool press_access_key() override;
  void paint(Painter& painter) const override;

 private:
  void paint_line(Painter& painter, const Rect& area, int row, std::string_view text, int key_index) const;

  Alignment alignment_ = Alignment::kLeft;
  bool auto_size_ = false;
  bool access_marks_ = true;
  bool cut_at_start_ = false;
};

}  // namespace forms
