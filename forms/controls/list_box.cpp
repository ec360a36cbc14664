/*
 * Draws a scrolling list of rows and turns keys and mouse actions into picks and openings. A key
 * goes through key_target and a click through the top row to a row number, which is handed to
 * user_picked. The base version of that passes it to set_highlight, so an override takes over
 * moving the highlight. The highlight and the top row are separate state: the wheel changes only
 * the top row, while set_highlight scrolls just far enough to show its row.
 */
#include "forms/controls/list_box.h"

#include <algorithm>

#include "forms/controls/app.h"
#include "forms/core/cp850.h"
#include "forms/controls/form.h"

namespace forms {

namespace {

constexpr int kWheelRows = 3;
// Differs from -1, which key_target returns for a key that belongs to the list but leads to no
// row; such a key is still consumed.
constexpr int kNotOurs = -2;
constexpr std::uint8_t kCutMark = 0xAF;    // "»": the name goes on beyond the list's edge
constexpr std::uint8_t kFocusMark = 0x11;  // "◄": the list has the focus, no row is chosen

}  // namespace

BarColours bar_colours(int fore_colour, int back_colour, bool focused) {
  const auto fore = static_cast<std::uint8_t>(fore_colour & 15);
  const auto back = static_cast<std::uint8_t>(back_colour & 15);
  if (focused) return {back, fore};
  // Without the focus the bar stays visible but quieter; on a dark grey list it turns
  // light grey so that it does not vanish.
  if (back == kDarkGrey) return {kBlack, kLightGrey};
  return {kWhite, kDarkGrey};
}

ListBox::ListBox(std::string name) : Control(std::move(name)) {}

void ListBox::set_rows(std::vector<ListRow> rows, int highlight) {
  rows_ = std::move(rows);
  // The old top row means nothing for the new rows, so it is reset before set_highlight scrolls
  // from it.
  top_row_ = 0;
  highlight_ = -1;
  set_highlight(highlight);
}

void ListBox::set_highlight(int row) {
  highlight_ = (row >= 0 && row < row_count()) ? row : -1;
  if (highlight_ < 0) return;
  // A list without height yet counts as one row high, so that the sums below still hold.
  const int visible = std::max(1, visible_rows());
  if (highlight_ < top_row_) scroll_to(highlight_);
  if (highlight_ >= top_row_ + visible) scroll_to(highlight_ - visible + 1);
}

// Starts again from the top because the old scroll position suited the old height. With 10 rows
// and highlight 7, a list with no height had scrolled to 7; at height 5 it now settles on 3, which
// leaves no empty lines below.
void ListBox::resized() {
  top_row_ = 0;
  set_highlight(highlight_);
}

void ListBox::user_picked(int row) { set_highlight(row); }

void ListBox::beep() const {
  if (form() != nullptr) form()->app().beep();
}

int ListBox::visible_rows() const { return std::max(0, interior().height); }

void ListBox::scroll_to(int top_row) {
  // The view stops when the last row reaches the bottom: 20 rows in 8 lines give a last top row of
  // 12, and a list shorter than the view stays at 0.
  const int last_top = std::max(0, row_count() - visible_rows());
  top_row_ = std::clamp(top_row, 0, last_top);
}

void ListBox::paint(Painter& painter) const {
  paint_face(painter);
  Painter inside = painter.child(interior());
  const int last = std::min(row_count(), top_row_ + visible_rows());
  for (int row = top_row_; row < last; ++row) {
    paint_row(inside, row - top_row_, rows_[static_cast<std::size_t>(row)], row == highlight_);
  }
  // Comes after the rows because it draws over the top one.
  if (has_focus() && highlight_ < 0) paint_focus_mark(inside);
}

void ListBox::paint_focus_mark(Painter& inside) const {
  // The top row in view shows in the mark colour, pointed at from the right.
  const auto back = static_cast<std::uint8_t>(back_colour());
  const std::uint8_t mark = highlight_colour(back_colour());
  const int width = interior().width;
  if (top_row_ < row_count()) {
    const std::string& text = rows_[static_cast<std::size_t>(top_row_)].text;
    inside.text(0, 0, std::string_view(text).substr(0, static_cast<std::size_t>(std::max(0, width - 1))), mark, back);
  }
  inside.put(0, width - 1, kFocusMark, mark, back);
}

void ListBox::paint_row(Painter& inside, int line, const ListRow& row, bool bar) const {
  auto fore = static_cast<std::uint8_t>(fore_colour());
  auto back = static_cast<std::uint8_t>(back_colour());
  if (bar) {
    const BarColours colours = bar_colours(fore_colour(), back_colour(), has_focus());
    fore = colours.fore;
    back = colours.back;
    inside.fill({line, 0, 1, interior().width}, ' ', fore, back);
  } else if (row.marked) {
    fore = highlight_colour(back_colour());
  }
  const int width = interior().width;
  if (static_cast<int>(row.text.size()) <= width) {
    inside.text(line, 0, row.text, fore, back);
    return;
  }
  // The last cell is kept for the mark: a 12-character row in 10 cells shows 9 characters and the
  // "»".
  inside.text(line, 0, std::string_view(row.text).substr(0, static_cast<std::size_t>(std::max(0, width - 1))), fore,
              back);
  inside.put(line, width - 1, kCutMark, fore, back);
}

bool ListBox::handle_key(const Event& event) {
  if (event.type != Event::Type::kKey) return false;
  // Enter is passed on even when no row is highlighted, so an override of user_opened has to allow
  // for a highlight of -1.
  if (event.key == Key::kEnter) {
    user_opened();
    return true;
  }
  const int target = key_target(event);
  if (target == kNotOurs) return false;
  // A key that leads to the row already highlighted is consumed without a pick, whereas a click on
  // that row does pick it again. The range test also drops the 0 that Up or Down gives in an empty
  // list.
  if (target >= 0 && target < row_count() && target != highlight_) user_picked(target);
  return true;
}

int ListBox::key_target(const Event& event) const {
  const int last = row_count() - 1;
  const int page = std::max(1, visible_rows());
  // With nothing highlighted, the first step of any move lands on the first row.
  const int from = highlight_;
  switch (event.key) {
    case Key::kUp: return from < 0 ? 0 : std::max(0, from - 1);
    case Key::kDown: return from < 0 ? 0 : std::min(last, from + 1);
    case Key::kPageUp: return from < 0 ? 0 : std::max(0, from - page);
    case Key::kPageDown: return from < 0 ? 0 : std::min(last, from + page);
    case Key::kHome: return last < 0 ? -1 : 0;
    case Key::kEnd: return last;
    case Key::kCharacter:
      if ((event.modifiers & (kAlt | kCtrl)) != 0) return kNotOurs;
      return letter_target(event.byte);
    default: return kNotOurs;
  }
}

// Searches from the row after the highlight, round the end and back to the highlight itself, so
// that repeating a letter steps through its matches. Returns -1 when no name starts with it.
int ListBox::letter_target(std::uint8_t letter) const {
  const std::uint8_t wanted = upper_case_byte(letter);
  const int count = row_count();
  for (int step = 1; step <= count; ++step) {
    // With highlight 3 of 5 rows the order is 4, 0, 1, 2, 3; with none it begins at row 0.
    const int row = ((highlight_ < 0 ? -1 : highlight_) + step + count) % count;
    const ListRow& candidate = rows_[static_cast<std::size_t>(row)];
    // A row whose name is empty has no first letter to read.
    if (candidate.name_start >= candidate.text.size()) continue;
    if (upper_case_byte(static_cast<std::uint8_t>(candidate.text[candidate.name_start])) == wanted) return row;
  }
  return -1;
}

bool ListBox::handle_mouse(const Event& event, int row, int column) {
  const Rect inside = interior();
  switch (event.mouse) {
    case MouseAction::kWheelUp: scroll_to(top_row_ - kWheelRows); return true;
    case MouseAction::kWheelDown: scroll_to(top_row_ + kWheelRows); return true;
    case MouseAction::kClick:
    case MouseAction::kDoubleClick: break;
    default: return false;
  }
  // A click on the border is consumed but picks nothing.
  if (!inside.contains(row, column)) return true;
  // The row counts from the control's top edge, border included: with top row 5 and the interior
  // starting at 1, a click in row 3 names row 7.
  const int target = top_row_ + row - inside.top;
  if (target >= row_count()) return true;
  if (event.mouse == MouseAction::kClick) {
    user_picked(target);
    return true;
  }
  // A double click picks the row first when the click before it did not.
  if (target != highlight_) user_picked(target);
  user_opened();
  return true;
}

}  // namespace forms
