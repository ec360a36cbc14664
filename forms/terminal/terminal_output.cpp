#include "forms/terminal/terminal_output.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace forms {

CellLook look_of(std::uint8_t fore, std::uint8_t back, ColourMode mode) {
  const CellStyle style = style_of(fore, back, mode);
  switch (mode) {
    case ColourMode::kSixteen: return {curses_colour(fore & 15), curses_colour(back & 15), false, false};
    case ColourMode::kEight:
      return {curses_colour(fore & 7), curses_colour(back & 7), style.bold, false};
    case ColourMode::kNone: break;
  }
  return {-1, -1, style.bold, style.reverse};
}

namespace {

constexpr int kLongestFilledGap = 4;

// Whether the first `columns` cells of a row are the same on both screens, compared as bytes.
bool same_row(const Screen& a, const Screen& b, int row, int columns) {
  static_assert(std::has_unique_object_representations_v<Cell>);
  return std::memcmp(&a.at(row, 0), &b.at(row, 0), static_cast<std::size_t>(columns) * sizeof(Cell)) == 0;
}

struct Place {
  int row;
  int column;
};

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

// The glyphs are all in the Basic Multilingual Plane: three bytes at most.
std::string utf8_of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

}  // namespace

// The look of every colour pair and the bytes of every glyph are worked out once: a page
// sends a thousand cells.
TerminalOutput::TerminalOutput(TerminalCodes codes, ColourMode mode, bool utf8)
    : codes_(std::move(codes)) {
  for (unsigned fore = 0; fore < 16; ++fore) {
    for (unsigned back = 0; back < 16; ++back) {
      looks_[fore << 4 | back] = look_of(static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back), mode);
    }
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t shown = shown_glyph(static_cast<std::uint8_t>(byte), utf8);
    const std::string bytes = utf8 ? utf8_of(shown) : std::string(1, static_cast<char>(shown));
    GlyphBytes& glyph = glyphs_[byte];
    glyph.length = static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), glyph.bytes.size()));
    std::copy_n(bytes.begin(), glyph.length, glyph.bytes.begin());
  }
}

std::string TerminalOutput::update(const Screen* front, const Screen& screen, int top, int left, int rows,
                                   int columns, const std::optional<Cursor>& cursor) {
  const auto changed = [&](int row, int column) {
    return front == nullptr || front->at(row, column) != screen.at(row, column);
  };
  // A run of changed cells that ends right before the cursor is sent last: the terminal's
  // cursor then stops where it must stand, as after a typed character.
  int tail_start = -1;
  if (front != nullptr && cursor && cursor->row >= 0 && cursor->row < rows && cursor->column > 0 && cursor->column <= columns) {
    for (int column = cursor->column - 1; column >= 0 && changed(cursor->row, column); --column) tail_start = column;
  }
  const bool has_tail = tail_start >= 0;
  std::vector<Place> tail;
  std::string out;
  out.reserve(front == nullptr ? static_cast<std::size_t>(rows * columns) * 4 : 256);
  // The next typed character, where the terminal's cursor already stands in its look, goes
  // first: it needs neither a move nor a change of colours, and the cursor is put back last.
  const bool tail_first = has_tail && tail_can_go_first(screen, top, left, cursor->row, tail_start);
  if (tail_first) {
    for (int column = tail_start; column < cursor->column; ++column) {
      put(out, top + cursor->row, left + column, screen.at(cursor->row, column), left + columns);
    }
  }
  const auto in_tail = [&](int row, int column) {
    return has_tail && row == cursor->row && column >= tail_start && column < cursor->column;
  };
  for (int row = 0; row < rows; ++row) {
    if (front != nullptr && same_row(*front, screen, row, columns)) continue;
    for (int column = 0; column < columns;) {
      if (!changed(row, column)) {
        ++column;
      } else if (in_tail(row, column)) {
        if (!tail_first) tail.push_back({row, column});
        ++column;
      } else {
        column = send_run(out, screen, changed, in_tail, top, left, row, column, columns);
      }
    }
  }
  for (const Place& place : tail) put(out, top + place.row, left + place.column, screen.at(place.row, place.column), left + columns);
  if (cursor) move_to(out, top + cursor->row, left + cursor->column);
  return out;
}

// Sends the run of changed cells that starts at `column` (up to the tail, if it is in the
// row): one move to its start, then the cells, the cursor moving on by itself. Returns the
// column after the run.
template <typename Changed, typename InTail>
int TerminalOutput::send_run(std::string& out, const Screen& screen, const Changed& changed, const InTail& in_tail,
                             int top, int left, int row, int column, int columns) {
  fill_gap(out, screen, top, left, row, column);
  move_to(out, top + row, left + column);
  do {
    const Cell& cell = screen.at(row, column);
    const CellLook& cell_look = look(cell);
    if (!look_ || *look_ != cell_look) set_look(out, cell_look);
    glyph(out, cell.byte);
    ++column;
  } while (column < columns && changed(row, column) && !in_tail(row, column));
  column_ = left + column;
  // Past the last column the terminal's cursor is in no agreed place.
  if (column >= columns) row_ = -1;
  return column;
}

// Whether the terminal's cursor stands on the tail's first cell in that cell's look.
bool TerminalOutput::tail_can_go_first(const Screen& screen, int top, int left, int row, int tail_start) const {
  if (row_ != top + row || column_ != left + tail_start || !look_) return false;
  return look(screen.at(row, tail_start)) == *look_;
}

// A few unchanged cells between the cursor and the next changed cell of its row are sent
// again when that takes fewer bytes than moving over them.
void TerminalOutput::fill_gap(std::string& out, const Screen& screen, int top, int left, int row, int column) {
  const int gap = left + column - column_;
  if (row_ != top + row || gap <= 0 || gap > kLongestFilledGap || !look_) return;
  std::string cells;
  for (int c = column_ - left; c < column; ++c) {
    const Cell& cell = screen.at(row, c);
    if (look(cell) != *look_) return;
    glyph(cells, cell.byte);
  }
  const std::string& move = codes_.move_in_row ? move_in_row_code(left + column) : move_code(top + row, left + column);
  if (cells.size() >= move.size()) return;
  out += cells;
  column_ = left + column;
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
  if (row_ == row && codes_.move_in_row) {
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
  if (move.empty()) move = codes_.move(row, column);
  return move;
}

const std::string& TerminalOutput::move_in_row_code(int column) {
  std::string& move = moves_in_row_[column];
  if (move.empty()) move = codes_.move_in_row(column);
  return move;
}

void TerminalOutput::set_look(std::string& out, const CellLook& look) {
  if (look_ == look) return;
  // Attributes are only turned off all together, and that takes the colours with them.
  const bool reset = !look_ || (look_->bold && !look.bold) || (look_->reverse && !look.reverse);
  if (reset) out += codes_.reset;
  const CellLook before = reset ? CellLook{} : *look_;
  if (look.bold && !before.bold) out += codes_.bold;
  if (look.reverse && !before.reverse) out += codes_.reverse;
  const bool fore = look.fore >= 0 && look.fore != before.fore;
  const bool back = look.back >= 0 && look.back != before.back;
  if (fore && back) {
    append_joined(out, colour_code(fore_codes_, codes_.fore, look.fore), colour_code(back_codes_, codes_.back, look.back));
  } else if (fore) {
    out += colour_code(fore_codes_, codes_.fore, look.fore);
  } else if (back) {
    out += colour_code(back_codes_, codes_.back, look.back);
  }
  look_ = look;
}

void TerminalOutput::glyph(std::string& out, std::uint8_t byte) const {
  const GlyphBytes& glyph = glyphs_[byte];
  out.append(glyph.bytes.data(), glyph.length);
}

}  // namespace forms
