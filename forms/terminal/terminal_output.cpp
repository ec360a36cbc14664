#include "forms/terminal/terminal_output.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "forms/core/cp850.h"

namespace forms {
namespace {

constexpr int kLongestFilledGap = 4;

// Whether the first `columns` cells of a row are the same on both screens, compared as bytes.
bool same_row(const Screen& a, const Screen& b, int row, int columns) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  return std::memcmp(&a.at(row, 0), &b.at(row, 0), static_cast<std::size_t>(columns) * sizeof(Cell)) == 0;
}

bool changed(const Frame& frame, int row, int column) {
  return frame.front == nullptr || frame.front->at(row, column) != frame.screen.at(row, column);
}

bool is_light_background(std::uint8_t back) { return back == kLightGrey || back > kDarkGrey; }

// The parameters of an ECMA-48 "select graphic rendition" string such as "\033[31m"; empty
// when the string is none.
std::string_view rendition_parameters(std::string_view code) {
  if (code.size() < 4 || !code.starts_with("\033[") || code.back() != 'm') return {};
  const std::string_view parameters = code.substr(2, code.size() - 3);
  const bool plain = parameters.find_first_not_of("0123456789;") == std::string_view::npos;
  return plain ? parameters : std::string_view{};
}

// Two renditions in one string where both are plain ones: "\033[31;47m" for "\033[31m" and
// "\033[47m", two bytes fewer for every change of both colours.
void append_joined(std::string& out, std::string_view first, std::string_view second) {
  const std::string_view a = rendition_parameters(first);
  const std::string_view b = rendition_parameters(second);
  if (a.empty() || b.empty()) {
    out += first;
    out += second;
    return;
  }
  out += "\033[";
  out += a;
  out += ';';
  out += b;
  out += 'm';
}

}  // namespace

char32_t shown_glyph(std::uint8_t byte, bool utf8) {
  return utf8 ? glyph_of(byte) : static_cast<char32_t>(ascii_glyph_of(byte));
}

short terminal_colour(std::uint8_t palette_colour) {
  static constexpr std::array<short, 8> kTerminalOrder = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(kTerminalOrder[palette_colour & 7] + (palette_colour & 8));
}

CellLook look_of(std::uint8_t fore, std::uint8_t back, ColourMode mode) {
  fore &= 15;
  back &= 15;
  switch (mode) {
    case ColourMode::kSixteen: return {terminal_colour(fore), terminal_colour(back), false, false};
    case ColourMode::kEight:
      return {terminal_colour(fore & 7), terminal_colour(back & 7), fore >= kDarkGrey, false};
    case ColourMode::kNone: break;
  }
  const bool reverse = is_light_background(back);
  return {-1, -1, !reverse && fore >= kDarkGrey, reverse};
}

// The look of every colour combination and the bytes of every glyph are worked out once: a
// page sends a thousand cells.
TerminalOutput::TerminalOutput(const TerminalDescription& description, bool utf8) : description_(description) {
  for (unsigned fore = 0; fore < 16; ++fore) {
    for (unsigned back = 0; back < 16; ++back) {
      looks_[fore << 4 | back] =
          look_of(static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back), description.colours);
    }
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t shown = shown_glyph(static_cast<std::uint8_t>(byte), utf8);
    std::string bytes;
    if (utf8) {
      append_utf8(bytes, shown);
    } else {
      bytes.push_back(static_cast<char>(shown));
    }
    GlyphBytes& glyph = glyphs_[byte];
    glyph.length = static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), glyph.bytes.size()));
    std::copy_n(bytes.begin(), glyph.length, glyph.bytes.begin());
  }
}

std::string TerminalOutput::update(const Frame& frame) {
  const Tail tail = plan_tail(frame);
  std::string out;
  out.reserve(frame.front == nullptr ? static_cast<std::size_t>(frame.rows * frame.columns) * 4 : 256);
  if (tail.first) send_tail(out, frame, tail);
  // A tail that goes last takes the runs of its row that are in its look with it, so that
  // its look is set once for them all (a hex digit and its glyph, typed in a hex view).
  const bool tail_last = tail.row >= 0 && !tail.first;
  const CellLook* tail_look = tail_last ? &look(frame.screen.at(tail.row, tail.start)) : nullptr;
  std::vector<int> with_tail;  // the first columns of those runs
  for (int row = 0; row < frame.rows; ++row) {
    if (frame.front != nullptr && same_row(*frame.front, frame.screen, row, frame.columns)) continue;
    for (int column = 0; column < frame.columns;) {
      if (!changed(frame, row, column) || tail.holds(row, column)) {
        ++column;
      } else if (tail_look != nullptr && row == tail.row && look(frame.screen.at(row, column)) == *tail_look) {
        with_tail.push_back(column);
        while (column < frame.columns && changed(frame, row, column) && !tail.holds(row, column)) ++column;
      } else {
        column = send_run(out, frame, tail, row, column);
      }
    }
  }
  for (int column : with_tail) send_run(out, frame, tail, tail.row, column);
  if (!tail.first) send_tail(out, frame, tail);
  if (frame.cursor) move_to(out, frame.top + frame.cursor->row, frame.left + frame.cursor->column);
  return out;
}

// A run of changed cells that ends right before the cursor is sent last: the terminal's
// cursor then stops where it must stand, as after a typed character. But where the terminal's
// cursor already stands on the run's first cell in that cell's look (typing on), it goes
// first: it needs neither a move nor a change of colours, and the cursor is put back last.
TerminalOutput::Tail TerminalOutput::plan_tail(const Frame& frame) const {
  Tail tail;
  const std::optional<Cursor>& cursor = frame.cursor;
  if (frame.front == nullptr || !cursor || cursor->row < 0 || cursor->row >= frame.rows || cursor->column <= 0 ||
      cursor->column > frame.columns) {
    return tail;
  }
  int start = cursor->column;
  while (start > 0 && changed(frame, cursor->row, start - 1)) --start;
  if (start == cursor->column) return tail;
  tail.row = cursor->row;
  tail.start = start;
  tail.end = cursor->column;
  tail.first = row_ == frame.top + tail.row && column_ == frame.left + tail.start && look_ &&
               look(frame.screen.at(tail.row, tail.start)) == *look_;
  return tail;
}

void TerminalOutput::send_tail(std::string& out, const Frame& frame, const Tail& tail) {
  for (int column = tail.start; column < tail.end; ++column) {
    put(out, frame.top + tail.row, frame.left + column, frame.screen.at(tail.row, column), frame.left + frame.columns);
  }
}

// Sends the run of changed cells that starts at `column` (up to the tail, if it is in the
// row): one move to its start, then the cells, the cursor moving on by itself. Returns the
// column after the run.
int TerminalOutput::send_run(std::string& out, const Frame& frame, const Tail& tail, int row, int column) {
  fill_gap(out, frame, row, column);
  move_to(out, frame.top + row, frame.left + column);
  do {
    const Cell& cell = frame.screen.at(row, column);
    set_look(out, look(cell));
    glyph(out, cell.byte);
    ++column;
  } while (column < frame.columns && changed(frame, row, column) && !tail.holds(row, column));
  column_ = frame.left + column;
  // Past the last column the terminal's cursor is in no agreed place.
  if (column >= frame.columns) row_ = -1;
  return column;
}

// A few unchanged cells between the cursor and the next changed cell of its row are sent
// again when that takes fewer bytes than moving over them.
void TerminalOutput::fill_gap(std::string& out, const Frame& frame, int row, int column) {
  const int gap = frame.left + column - column_;
  if (row_ != frame.top + row || gap <= 0 || gap > kLongestFilledGap || !look_) return;
  std::string cells;
  for (int c = column_ - frame.left; c < column; ++c) {
    const Cell& cell = frame.screen.at(row, c);
    if (look(cell) != *look_) return;
    glyph(cells, cell.byte);
  }
  const std::string& move = description_.move_in_row ? move_in_row_code(frame.left + column)
                                                      : move_code(frame.top + row, frame.left + column);
  if (cells.size() >= move.size()) return;
  out += cells;
  column_ = frame.left + column;
}

void TerminalOutput::put(std::string& out, int row, int column, const Cell& cell, int right) {
  move_to(out, row, column);
  set_look(out, look(cell));
  glyph(out, cell.byte);
  column_ = column + 1;
  // Past the last column the terminal's cursor is in no agreed place.
  if (column_ >= right) row_ = -1;
}

void TerminalOutput::move_to(std::string& out, int row, int column) {
  if (row_ == row && column_ == column) return;
  if (row_ == row && description_.move_in_row) {
    out += move_in_row_code(column);
  } else {
    out += move_code(row, column);
  }
  row_ = row;
  column_ = column;
}

// A colour's control string, filled in on its first use: a screen uses a few of them.
const std::string& TerminalOutput::colour_code(std::array<std::optional<std::string>, 16>& filled,
                                               const std::function<std::string(int)>& fill, short colour) {
  std::optional<std::string>& code = filled[static_cast<std::size_t>(colour & 15)];
  if (!code) code = fill ? fill(colour) : std::string();
  return *code;
}

// Filling in a move costs more than the rest of sending a cell: each is filled in once.
const std::string& TerminalOutput::move_code(int row, int column) {
  std::string& move = moves_[row * 65536 + column];
  if (move.empty()) move = description_.move(row, column);
  return move;
}

const std::string& TerminalOutput::move_in_row_code(int column) {
  std::string& move = moves_in_row_[column];
  if (move.empty()) move = description_.move_in_row(column);
  return move;
}

void TerminalOutput::set_look(std::string& out, const CellLook& look) {
  if (look_ == look) return;
  // Attributes are only turned off all together, and that takes the colours with them.
  const bool reset = !look_ || (look_->bold && !look.bold) || (look_->reverse && !look.reverse);
  if (reset) out += description_.reset;
  const CellLook before = reset ? CellLook{} : *look_;
  if (look.bold && !before.bold) out += description_.bold;
  if (look.reverse && !before.reverse) out += description_.reverse;
  const bool fore = look.fore >= 0 && look.fore != before.fore;
  const bool back = look.back >= 0 && look.back != before.back;
  if (fore && back) {
    append_joined(out, colour_code(fore_codes_, description_.fore, look.fore),
                  colour_code(back_codes_, description_.back, look.back));
  } else if (fore) {
    out += colour_code(fore_codes_, description_.fore, look.fore);
  } else if (back) {
    out += colour_code(back_codes_, description_.back, look.back);
  }
  look_ = look;
}

void TerminalOutput::glyph(std::string& out, std::uint8_t byte) const {
  const GlyphBytes& glyph = glyphs_[byte];
  out.append(glyph.bytes.data(), glyph.length);
}

}  // namespace forms
