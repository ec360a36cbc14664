/*
 * Keeps a grid of character cells in one row-by-row array and draws into it through clipped views.
 * A Painter holds a reference to its Screen, so the Screen must outlive it and the painters made
 * by child(). Drawing calls take local coordinates, add the origin, cut the result to the clip and
 * hand the rest to the Screen, which checks its own bounds again. Frames and captions are composed
 * from the smaller drawing calls, so they need no clipping of their own.
 */
#include "forms/core/screen.h"

#include <algorithm>
#include <cctype>

#include "forms/core/cp850.h"

namespace forms {

Screen::Screen(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) {}

void Screen::fill(const Rect& area, Cell cell) {
  const Rect on_screen = area.intersect({0, 0, rows_, columns_});
  // The corner of an empty area may lie off the grid, where index() would point outside the array.
  if (on_screen.empty()) return;
  // The first row cell by cell, the others as copies of it.
  const auto first_row = cells_.begin() + static_cast<std::ptrdiff_t>(index(on_screen.top, on_screen.left));
  std::fill(first_row, first_row + on_screen.width, cell);
  for (int row = on_screen.top + 1; row < on_screen.bottom(); ++row) {
    std::copy(first_row, first_row + on_screen.width, cells_.begin() + static_cast<std::ptrdiff_t>(index(row, on_screen.left)));
  }
}

void Screen::put_cells(int row, int column, std::span<const Cell> cells) {
  if (row < 0 || row >= rows_) return;
  // A negative column skips that many leading cells: 10 cells at column -3 of an 80-column screen
  // give first 3 and last 10, so cells 3 to 9 land in columns 0 to 6. The 64-bit arithmetic keeps
  // extreme columns from overflowing.
  const long long first = std::max<long long>(0, -static_cast<long long>(column));
  const long long last = std::min<long long>(static_cast<long long>(cells.size()), static_cast<long long>(columns_) - column);
  if (first >= last) return;
  std::copy(cells.begin() + first, cells.begin() + last,
            cells_.begin() + static_cast<std::ptrdiff_t>(index(row, static_cast<int>(column + first))));
}

void Screen::clear(Cell cell) { std::fill(cells_.begin(), cells_.end(), cell); }

// The row must be on the screen, since at() checks no bounds.
std::string Screen::row_bytes(int row) const {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(columns_));
  for (int column = 0; column < columns_; ++column) bytes.push_back(static_cast<char>(at(row, column).byte));
  return bytes;
}

std::string Screen::to_string() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    if (row > 0) out.push_back('\n');
    out += utf8_from_cp850(row_bytes(row));
  }
  return out;
}

char AccessCaption::key() const {
  if (key_index < 0) return 0;
  return static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(shown[static_cast<std::size_t>(key_index)])));
}

AccessCaption parse_access_caption(std::string_view caption) {
  if (caption.find('&') == std::string_view::npos) return {std::string(caption), -1};
  AccessCaption parsed;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // A mark at the very end has no character to act on and is shown as it stands. "&&A&B" shows
    // "&AB" with the key at index 2: the doubled mark gives one "&", the single one makes "B" the
    // key.
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      // The index is taken before the character is appended, so it is the place where that
      // character will stand. The first single mark wins; later ones are dropped from the text
      // without effect.
      if (caption[i] != '&' && parsed.key_index < 0) parsed.key_index = static_cast<int>(parsed.shown.size());
    }
    parsed.shown.push_back(caption[i]);
  }
  return parsed;
}

BorderGlyphs border_glyphs(BorderStyle style) {
  // Any style but the double one gets single lines, kNoBorder too, which frame() turns away before
  // asking.
  if (style == kDoubleBorder) return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
  return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
}

Painter::Painter(Screen& screen, Rect clip, int origin_row, int origin_column)
    : screen_(screen),
      clip_(clip.intersect({0, 0, screen.rows(), screen.columns()})),
      origin_row_(origin_row),
      origin_column_(origin_column) {}

Painter Painter::child(const Rect& local) const {
  // The origin moves to the child's corner even when that lies outside the clip, so a child partly
  // out of view keeps its local coordinates. Intersecting can only shrink the clip, so nested
  // children stay inside the areas of their parents.
  const Rect area{origin_row_ + local.top, origin_column_ + local.left, local.height, local.width};
  return Painter(screen_, clip_.intersect(area), area.top, area.left);
}

// Only the bytes that fall inside the clip are visited.
void Painter::text(int row, int column, std::string_view bytes, std::uint8_t fore, std::uint8_t back) {
  const int screen_row = origin_row_ + row;
  if (screen_row < clip_.top || screen_row >= clip_.bottom()) return;
  const long long start = static_cast<long long>(origin_column_) + column;
  // With start at 8 and a clip over columns 10 to 19, first is 2 and last at most 12.
  const long long first = std::max<long long>(0, clip_.left - start);
  const long long last = std::min<long long>(static_cast<long long>(bytes.size()), clip_.right() - start);
  const Cell styled{' ', static_cast<std::uint8_t>(fore & 15), static_cast<std::uint8_t>(back & 15)};
  for (long long i = first; i < last; ++i) {
    Cell cell = styled;
    cell.byte = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    screen_.put(screen_row, static_cast<int>(start + i), cell);
  }
}

void Painter::cells(int row, int column, std::span<const Cell> cells) {
  const int screen_row = origin_row_ + row;
  if (screen_row < clip_.top || screen_row >= clip_.bottom()) return;
  const long long start = static_cast<long long>(origin_column_) + column;
  const long long first = std::max<long long>(0, clip_.left - start);
  const long long last = std::min<long long>(static_cast<long long>(cells.size()), clip_.right() - start);
  // A run wholly outside the clip ends here; the unsigned length passed to subspan() would
  // otherwise wrap.
  if (first >= last) return;
  screen_.put_cells(screen_row, static_cast<int>(start + first),
                    cells.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
}

void Painter::fill(const Rect& local, std::uint8_t byte, std::uint8_t fore, std::uint8_t back) {
  const Rect area{origin_row_ + local.top, origin_column_ + local.left, local.height, local.width};
  screen_.fill(area.intersect(clip_), {byte, static_cast<std::uint8_t>(fore & 15), static_cast<std::uint8_t>(back & 15)});
}

void Painter::frame(const Rect& local, BorderStyle style, std::uint8_t fore, std::uint8_t back) {
  if (style == kNoBorder || local.empty()) return;
  const BorderGlyphs g = border_glyphs(style);
  // With one row the top and bottom edges coincide, and the bottom corners would overwrite the top
  // ones.
  if (local.height == 1) {
    fill(local, g.horizontal, fore, back);
    return;
  }
  const int last_row = local.bottom() - 1;
  const int last_column = local.right() - 1;
  for (int column = local.left + 1; column < last_column; ++column) {
    put(local.top, column, g.horizontal, fore, back);
    put(last_row, column, g.horizontal, fore, back);
  }
  for (int row = local.top + 1; row < last_row; ++row) {
    put(row, local.left, g.vertical, fore, back);
    put(row, last_column, g.vertical, fore, back);
  }
  put(local.top, local.left, g.top_left, fore, back);
  put(local.top, last_column, g.top_right, fore, back);
  put(last_row, local.left, g.bottom_left, fore, back);
  put(last_row, last_column, g.bottom_right, fore, back);
}

int Painter::caption(int row, int column, std::string_view caption, std::uint8_t fore, std::uint8_t back,
                     std::uint8_t key_fore) {
  const AccessCaption parsed = parse_access_caption(caption);
  text(row, column, parsed.shown, fore, back);
  if (parsed.key_index >= 0) {
    // Redraws one cell of the text just written, so it must come after text().
    put(row, column + parsed.key_index, static_cast<std::uint8_t>(parsed.shown[static_cast<std::size_t>(parsed.key_index)]), key_fore, back);
  }
  // Counts the whole shown caption, including cells that were clipped away.
  return static_cast<int>(parsed.shown.size());
}

}  // namespace forms
