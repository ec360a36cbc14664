// The hex view of a multi-line text box: its keys, clicks, caret and painting. Everything
// else of the box (the selection, movement, scrolling, Backspace and Delete) is the
// character view's own, on a grid of 16 bytes to a row.
#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "forms/controls/app.h"
#include "forms/controls/text_box.h"
#include "forms/core/text.h"

namespace forms {
namespace {

constexpr int kRow = HexLayout::kBytesPerRow;
constexpr std::string_view kPasteSeparators = " \t\r\n";  // what may stand between pasted pairs

}  // namespace

bool TextBox::is_column_switch(const Event& event) {
  return event.key == Key::kCharacter && event.modifiers == kCtrl && event.byte == 'T';
}

void TextBox::refuse() const {
  if (form() != nullptr) form()->app().beep();
}

void TextBox::set_hex_view(bool on) {
  if (on == hex_view_) return;
  // The view starts at the same byte as far as the caret lets it.
  const int first_byte = first_row_ * grid_width();
  hex_view_ = on;
  digit_ = 0;
  hex_paste_.clear();
  byte_code_.cancel();
  first_row_ = first_byte / grid_width();
  scroll_to_caret();
}

void TextBox::set_hex_positions(std::uint64_t first, std::uint64_t widest) {
  first_position_ = first;
  widest_position_ = widest;
}

HexLayout TextBox::hex_layout() const {
  const int last_row_start = length() > 0 ? (length() - 1) / kRow * kRow : 0;
  return HexLayout(std::max(widest_position_, first_position_ + static_cast<std::uint64_t>(last_row_start)));
}

bool TextBox::apply_hex_key(const Event& event, bool after_pasted_cr, bool from_byte_code) {
  using Kind = TextEdit::Kind;
  const bool typed = event.key == Key::kCharacter && !from_byte_code;
  const bool pasted = (event.modifiers & kPasted) != 0;
  if (typed && is_column_switch(event)) {
    in_glyphs_ = !in_glyphs_;
    digit_ = 0;
    after_edit_ = false;  // a move of the caret, which ends a run of typing
    return false;
  }
  if (typed && in_glyphs_ && !pasted) {
    const std::string byte(1, static_cast<char>(event.byte));
    return apply_hex_edit(bytes_over(text_, selection_start(), selection_end(), caret_, byte), Kind::kTyped);
  }
  if (typed && !in_glyphs_) {
    if (pasted) {
      hex_paste_.push_back(static_cast<char>(event.byte));
      return (event.modifiers & kPasteLast) != 0 && finish_hex_paste();
    }
    const int value = hex_digit_value(static_cast<char>(event.byte));
    if (value < 0) {
      refuse();
      return false;
    }
    return apply_hex_edit(typed_digit(text_, selection_start(), selection_end(), caret_, digit_, value), Kind::kTyped);
  }
  if (event.key == Key::kInsert) return apply_hex_edit(zero_byte_at(caret_), Kind::kTyped);
  if (event.key == Key::kEnter && !in_glyphs_) {
    refuse();
    return false;
  }
  digit_ = 0;
  return apply_key(event, after_pasted_cr, from_byte_code);
}

bool TextBox::apply_hex_edit(const ByteEdit& edit, TextEdit::Kind kind) {
  const bool changed = replace(edit.from, edit.to, edit.bytes, kind);
  anchor_ = caret_ = edit.caret;
  digit_ = edit.digit;
  return changed;
}

bool TextBox::finish_hex_paste() {
  const std::string pasted = std::exchange(hex_paste_, {});
  const std::optional<std::string> bytes = bytes_of_hex_pairs(pasted, kPasteSeparators);
  if (!bytes) {
    refuse();
    return false;
  }
  paste_starts_ = true;  // the whole paste is one edit, never part of the one before
  return apply_hex_edit(bytes_over(text_, selection_start(), selection_end(), caret_, *bytes), TextEdit::Kind::kPasted);
}

void TextBox::click_hex(int cell_row, int cell_column) {
  const HexLayout::Spot spot = hex_layout().spot_at(cell_column);
  const int offset = (first_row_ + cell_row) * kRow + spot.byte;
  move_caret(offset, false);
  in_glyphs_ = spot.glyphs;
  digit_ = caret_ == offset && !spot.glyphs ? spot.digit : 0;
}

std::optional<Cursor> TextBox::hex_cursor() const {
  const Rect area = interior();
  const HexLayout layout = hex_layout();
  const int row = caret_ / kRow - first_row_;
  const int byte = caret_ % kRow;
  const int column = in_glyphs_ ? layout.glyph_column(byte) : layout.hex_column(byte, digit_);
  if (row < 0 || row >= area.height || column >= area.width) return std::nullopt;
  return Cursor{area.top + row, area.left + column, true};  // typing replaces in both columns
}

void TextBox::paint_hex(Painter& painter) const {
  const Rect area = interior();
  const HexLayout layout = hex_layout();
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  const auto marked_fore = static_cast<std::uint8_t>(mark_colour_);
  const auto difference_back = static_cast<std::uint8_t>(difference_colour_);
  // The selection shows while the box has the focus; a box outside any form always shows it.
  const bool selection_shown = form() == nullptr || has_focus();
  const int selected_from = selection_shown ? selection_start() : 0;
  const int selected_to = selection_shown ? selection_end() : 0;
  const std::vector<ByteRange>& marked = marks();
  auto mark = marked.begin();
  const std::string_view text = text_;
  const auto width = static_cast<std::size_t>(layout.width());
  std::array<Cell, HexLayout::kMostWidth> row_cells;
  for (int row = 0; row < area.height; ++row) {
    const int row_start = (first_row_ + row) * kRow;
    if (row_start >= length()) return;
    const std::string_view bytes = text.substr(static_cast<std::size_t>(row_start), kRow);
    const int row_end = row_start + static_cast<int>(bytes.size());
    row_cells.fill({' ', fore, back});
    layout.write_row(first_position_ + static_cast<std::uint64_t>(row_start), bytes, [&row_cells](int column, char byte) {
      row_cells[static_cast<std::size_t>(column)].byte = static_cast<std::uint8_t>(byte);
    });
    const auto look = [&row_cells](int column, std::uint8_t ink, std::uint8_t paper) {
      Cell& cell = row_cells[static_cast<std::size_t>(column)];
      cell.fore = ink;
      cell.back = paper;
    };
    // The selected bytes inverted in both columns, the blanks between their pairs too.
    const int from = std::max(selected_from, row_start) - row_start;
    const int to = std::min(selected_to, row_end) - row_start;
    if (from < to) {
      for (int c = layout.hex_column(from, 0); c <= layout.hex_column(to - 1, 1); ++c) look(c, back, fore);
      for (int c = layout.glyph_column(from); c <= layout.glyph_column(to - 1); ++c) look(c, back, fore);
    }
    // Bytes changed (the mark colour) or differing from their counterparts (the difference
    // colour behind them), each in its two digits and its glyph, never the blanks between.
    while (mark != marked.end() && mark->to <= row_start) ++mark;
    const bool row_has_looks = counterpart_ || (mark != marked.end() && mark->from < row_end);
    for (int at = row_start; row_has_looks && at < row_end; ++at) {
      while (mark != marked.end() && mark->to <= at) ++mark;
      const bool in_mark = mark != marked.end() && mark->from <= at;
      const bool differs = counterpart_ && differs_at(at);
      if (!in_mark && !differs) continue;
      std::uint8_t ink = in_mark ? marked_fore : fore;
      std::uint8_t paper = differs ? difference_back : back;
      if (at >= selected_from && at < selected_to) std::swap(ink, paper);
      const int byte = at - row_start;
      look(layout.hex_column(byte, 0), ink, paper);
      look(layout.hex_column(byte, 1), ink, paper);
      look(layout.glyph_column(byte), ink, paper);
    }
    painter.cells(area.top + row, area.left, std::span<const Cell>(row_cells.data(), width));
  }
}

}  // namespace forms
