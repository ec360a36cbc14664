#include "forms/controls/label.h"

#include <algorithm>
#include <vector>

#include "forms/controls/form.h"
#include "forms/core/text_wrap.h"

namespace forms {

Label::Label(std::string name) : Control(std::move(name)) {
  set_tab_stop(false);
}

void Label::set_caption(std::string caption) {
  if (caption == this->caption()) return;
  Control::set_caption(std::move(caption));
  mark_dirty();
  raise(on_change);
}

namespace {

const std::string kCutStartMark = "\xAE";  // "«": the caption begins further left

}  // namespace

void Label::paint_line(Painter& painter, const Rect& area, int row, std::string_view text, int key_index) const {
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  const int length = static_cast<int>(text.size());
  Painter line = painter.child({row, area.left, 1, area.width});
  const int column = aligned_column(alignment_, length, area.width);
  line.text(0, column, text, fore, back);
  if (key_index >= 0 && key_index < length) {
    line.put(0, column + key_index, static_cast<std::uint8_t>(text[static_cast<std::size_t>(key_index)]), highlight_colour(back_colour()), back);
  }
}

bool Label::press_access_key() {
  if (!access_marks_) return false;
  if (form() == nullptr) return true;
  if (Control* next = form()->next_in_tab_order(this, true)) next->set_focus();
  return true;
}

void Label::paint(Painter& painter) const {
  paint_face(painter);
  const Rect inside = interior();
  if (inside.empty()) return;  // a one-row bordered label is a rule

  const AccessCaption parsed = access_marks() ? parse_access_caption(caption()) : AccessCaption{caption(), -1};
  const int length = static_cast<int>(parsed.shown.size());
  if (length <= inside.width || inside.height == 1) {
    // One row, in the middle of a taller interior as in the inspector's boxes. A reading
    // one or two cells wider than the interior ("ANSI Code = 255") takes the border's cells
    // rather than losing its last digits.
    const Rect area = length > inside.width && length <= width() ? Rect{0, 0, height(), width()} : inside;
    const int row = inside.top + (inside.height - 1) / 2;
    if (cut_at_start_ && length > area.width && area.width > 0) {
      // The end matters more than the start (the current directory of a path): the start
      // goes behind a mark.
      const int cut = length - area.width + 1;
      paint_line(painter, area, row, kCutStartMark + parsed.shown.substr(static_cast<std::size_t>(cut)),
                 parsed.key_index >= cut ? parsed.key_index - cut + 1 : -1);
      return;
    }
    paint_line(painter, area, row, parsed.shown, parsed.key_index);
    return;
  }
  const std::vector<std::string> rows = wrap_at_blanks(parsed.shown, inside.width);
  int offset = 0;
  for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < inside.height; ++i) {
    paint_line(painter, inside, inside.top + static_cast<int>(i), rows[i], parsed.key_index - offset);
    offset += static_cast<int>(rows[i].size()) + 1;
  }
}

}  // namespace forms
