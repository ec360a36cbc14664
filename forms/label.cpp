/*
 * Paints a caption, wrapped and aligned, inside the interior of a control that may have a border.
 * Painting fills and frames the whole area, parses the access marks if they are on, wraps the text
 * and places each row by the alignment helper. A changed caption is stored first and then
 * announced through the change event.
 */
#include "forms/label.h"

#include <algorithm>
#include <vector>

namespace forms {

Label::Label(std::string name) : Control(ControlKind::kLabel, std::move(name)) {
  set_tab_stop(false);
}

// An equal caption returns early, so handlers of on_change run only for a real change and already
// see the new text.
void Label::set_caption(std::string caption) {
  if (caption == this->caption()) return;
  Control::set_caption(std::move(caption));
  raise(on_change);
}

int aligned_column(Alignment alignment, int length, int width) {
  // Text as wide as the space or wider starts at 0, so the column is never negative.
  if (length >= width) return 0;
  switch (alignment) {
    case Alignment::kLeft: return 0;
    case Alignment::kRight: return width - length;
    // An odd spare cell falls to the right: length 4 in width 9 gives 2.
    case Alignment::kCentre: return (width - length) / 2;
  }
  return 0;
}

namespace {

// Breaks a caption into rows of at most `width` cells, at blanks where it can.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> rows;
  std::string rest = text;
  while (static_cast<int>(rest.size()) > width && width > 0) {
    // The search includes index `width`, so a blank just past a full row counts: "Save the file"
    // at width 8 gives "Save the" and "file".
    std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
    if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(width);
    rows.push_back(rest.substr(0, cut));
    rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
  }
  rows.push_back(rest);
  return rows;
}

}  // namespace

void Label::paint(Painter& painter) const {
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  painter.fill({0, 0, height(), width()}, ' ', fore, back);
  const auto style = static_cast<BorderStyle>(border_style());
  painter.frame({0, 0, height(), width()}, style, fore, back);
  const Rect inside = interior();
  if (inside.empty()) return;  // a one-row bordered label is a rule

  // The index -1 keeps `key` negative on every row, so nothing is highlighted.
  const AccessCaption parsed = access_marks() ? parse_access_caption(caption()) : AccessCaption{caption(), -1};
  const std::vector<std::string> rows = wrap(parsed.shown, inside.width);
  // A single row stands in the middle of a taller interior, as in the inspector's boxes.
  const int first_row = rows.size() == 1 ? inside.top + (inside.height - 1) / 2 : inside.top;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < rows.size() && first_row + static_cast<int>(i) < inside.bottom(); ++i) {
    const int length = static_cast<int>(rows[i].size());
    const int column = inside.left + aligned_column(alignment_, length, inside.width);
    const int row = first_row + static_cast<int>(i);
    Painter area = painter.child(inside);
    area.text(row - inside.top, column - inside.left, rows[i], fore, back);
    const int key = parsed.key_index - static_cast<int>(offset);
    if (key >= 0 && key < length) {
      area.put(row - inside.top, column - inside.left + key, static_cast<std::uint8_t>(rows[i][key]),
               highlight_colour(back_colour()), back);
    }
    offset += rows[i].size() + 1;
  }
}

}  // namespace forms
