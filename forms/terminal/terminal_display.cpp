/*
 * Builds the bytes that bring the terminal from what it last showed to the next screen. present
 * works out the layout and, when that, the screen's shape or full_redraw_ calls for it, clears the
 * terminal through start_over; then it draws the notice or has the writer update the cells.
 * front_, layout_ and cursor_shape_ record what has been sent, so the caller must write the
 * returned strings in order and drop none.
 */
#include "forms/terminal/terminal_display.h"

#include <algorithm>
#include <vector>

#include "forms/terminal/terminal_modes.h"

namespace forms {

TerminalDisplay::TerminalDisplay(const TerminalDescription& description, bool utf8, TerminalSize size)
    : description_(description), writer_(description, utf8), size_(size) {}

std::string TerminalDisplay::take_over(bool on_alternate_screen) {
  // entering_sequence hides the cursor with shape 0, so the record has to say the same.
  cursor_shape_ = 0;
  full_redraw_ = true;
  writer_.forget();
  return entering_sequence(description_, on_alternate_screen);
}

std::string TerminalDisplay::present(const Screen& screen, const std::optional<Cursor>& cursor) {
  const TerminalLayout new_layout = layout_for(size_.rows, size_.columns, screen.rows(), screen.columns());
  // front_ is empty before the first screen and after a notice; that counts as another shape, so
  // the next screen is sent in full.
  const bool same_shape = front_ && front_->rows() == screen.rows() && front_->columns() == screen.columns();
  std::string out;
  if (full_redraw_ || new_layout != layout_ || !same_shape) {
    start_over(out, new_layout);
    if (!layout_.fits) draw_notice(out);
  }
  notice_shown_ = !layout_.fits;
  if (layout_.fits) {
    const std::optional<Cursor> caret = shown_cursor(cursor);
    // The writer gets the old screen, or null after a fresh start, so front_ may be replaced only
    // after this call.
    out += writer_.update({screen, front_ ? &*front_ : nullptr, layout_.top, layout_.left, layout_.rows,
                           layout_.columns, caret});
    front_ = screen;
    set_cursor_shape(out, !caret ? 0 : caret->overwrite ? 2 : 1);
  }
  return out;
}

std::string TerminalDisplay::give_back() const {
  // The move comes first, while the window's screen is still active. Rows count from 0: on 24 rows
  // this is row 23.
  return description_.move(size_.rows - 1, 0) + leaving_sequence(description_);
}

void TerminalDisplay::resize(TerminalSize size) {
  size_ = size;
  full_redraw_ = true;
}

// After a resize or a return from suspension the terminal's contents are unknown: the whole
// terminal is cleared, and every cell is sent again.
void TerminalDisplay::start_over(std::string& out, const TerminalLayout& layout) {
  layout_ = layout;
  front_.reset();
  full_redraw_ = false;
  clear_terminal(out);
  // The clearing bytes did not pass through the writer, so what it remembers no longer holds.
  writer_.forget();
}

void TerminalDisplay::clear_terminal(std::string& out) const {
  // Attributes go off first, or the blanks could take on the last colours.
  out += description_.reset;
  if (!description_.clear.empty()) {
    out += description_.clear;
    return;
  }
  for (int row = 0; row < size_.rows; ++row) {
    out += description_.move(row, 0);
    // The last row is one blank short, because filling the bottom-right cell can scroll the
    // terminal: 80 x 24 gets 23 rows of 80 and one of 79.
    out.append(static_cast<std::size_t>(size_.columns - (row == size_.rows - 1 ? 1 : 0)), ' ');
  }
}

// The notice in rows that fit the terminal's width, each row centred, the rows together in
// the middle.
void TerminalDisplay::draw_notice(std::string& out) {
  const std::vector<std::string> lines = too_small_notice_rows(size_.columns);
  // Rows beyond the terminal's height are dropped. A single row of 43 characters on 60 columns and
  // 20 rows starts at row 9, column 8.
  const int shown = std::min(static_cast<int>(lines.size()), size_.rows);
  const int top = (size_.rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    const int length = std::min(static_cast<int>(line.size()), size_.columns);
    out += description_.move(top + i, (size_.columns - length) / 2);
    out.append(line, 0, static_cast<std::size_t>(length));
  }
  writer_.forget();
  set_cursor_shape(out, 0);
}

std::optional<Cursor> TerminalDisplay::shown_cursor(const std::optional<Cursor>& cursor) const {
  // Positions are the virtual screen's, so a cursor in a part cut off by a small terminal is
  // hidden.
  const bool shown = cursor && cursor->row >= 0 && cursor->row < layout_.rows && cursor->column >= 0 &&
                     cursor->column < layout_.columns;
  return shown ? cursor : std::nullopt;
}

void TerminalDisplay::set_cursor_shape(std::string& out, int shape) {
  // The initial -1 matches no shape, so the first one is sent.
  if (shape == cursor_shape_) return;
  out += description_.cursor_shape[static_cast<std::size_t>(shape)];
  cursor_shape_ = shape;
}

}  // namespace forms
