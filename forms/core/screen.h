#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The virtual DOS text screen: cells of a code page 850 byte with a foreground and a
// background colour of the 16-colour palette, and a painter that draws into a clipped part.
namespace forms {

enum Colour : std::uint8_t {
  kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
  kDarkGrey, kBrightBlue, kBrightGreen, kBrightCyan, kBrightRed, kBrightMagenta, kYellow, kWhite,
};

enum BorderStyle : int { kNoBorder = 0, kSingleBorder = 1, kDoubleBorder = 2 };

struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t fore = kLightGrey;
  std::uint8_t back = kBlack;
  bool operator==(const Cell&) const = default;
};

struct Rect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;

  int bottom() const { return top + height; }  // one past the last row
  int right() const { return left + width; }   // one past the last column
  bool empty() const { return height <= 0 || width <= 0; }
  bool contains(int row, int column) const {
    return row >= top && row < bottom() && column >= left && column < right();
  }
  Rect intersect(const Rect& other) const {
    const int new_top = top > other.top ? top : other.top;
    const int new_left = left > other.left ? left : other.left;
    const int new_bottom = bottom() < other.bottom() ? bottom() : other.bottom();
    const int new_right = right() < other.right() ? right() : other.right();
    return {new_top, new_left, new_bottom > new_top ? new_bottom - new_top : 0,
            new_right > new_left ? new_right - new_left : 0};
  }
  Rect inset(int cells) const { return {top + cells, left + cells, height - 2 * cells, width - 2 * cells}; }
  bool operator==(const Rect&) const = default;
};

class Screen {
 public:
  explicit Screen(int rows = 25, int columns = 80);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  void put(int row, int column, Cell cell) {  // ignored outside the screen
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
    cells_[index(row, column)] = cell;
  }
  void fill(const Rect& area, Cell cell);    // the part of `area` on the screen
  // Cells side by side from (row, column) on; the part on the screen.
  void put_cells(int row, int column, std::span<const Cell> cells);
  void clear(Cell cell = {});

  // The bytes of one row, and all rows as glyphs in UTF-8 joined by line feeds, for tests.
  std::string row_bytes(int row) const;
  std::string to_string() const;

  bool operator==(const Screen&) const = default;

 private:
  std::size_t index(int row, int column) const { return static_cast<std::size_t>(row * columns_ + column); }
  int rows_;
  int columns_;
  std::vector<Cell> cells_;
};

// A caption with its "&" marks resolved: "&&" shows one "&", the character after a single
// "&" is the access key.
struct AccessCaption {
  std::string shown;
  int key_index = -1;  // index in `shown` of the access key, -1 when there is none
  char key() const;    // the access key in upper case, 0 when there is none
};
AccessCaption parse_access_caption(std::string_view caption);

// Draws in local coordinates (0, 0 = `origin`) and never outside `clip` (screen
// coordinates). Every drawing call clips; nothing is ever written outside the screen.
class Painter {
 public:
  Painter(Screen& screen, Rect clip, int origin_row = 0, int origin_column = 0);

  // A painter for a child area given in local coordinates: origin moved, clip narrowed.
  Painter child(const Rect& local) const;

  void put(int row, int column, std::uint8_t byte, std::uint8_t fore, std::uint8_t back) {
    const int screen_row = origin_row_ + row;
    const int screen_column = origin_column_ + column;
    if (!clip_.contains(screen_row, screen_column)) return;
    screen_.put(screen_row, screen_column,
                {byte, static_cast<std::uint8_t>(fore & 15), static_cast<std::uint8_t>(back & 15)});
  }
  void text(int row, int column, std::string_view bytes, std::uint8_t fore, std::uint8_t back);
  // Cells each with its own colours (0-15), side by side from `column` on.
  void cells(int row, int column, std::span<const Cell> cells);
  void fill(const Rect& local, std::uint8_t byte, std::uint8_t fore, std::uint8_t back);
  // A frame on the outermost cells of `local`; a one-row area becomes a horizontal rule.
  void frame(const Rect& local, BorderStyle style, std::uint8_t fore, std::uint8_t back);
  // A caption with access-key marks; the access key is drawn in `key_fore`. Returns the
  // number of cells the shown caption takes.
  int caption(int row, int column, std::string_view caption, std::uint8_t fore, std::uint8_t back,
              std::uint8_t key_fore);

  int origin_row() const { return origin_row_; }
  int origin_column() const { return origin_column_; }
  const Rect& clip() const { return clip_; }

 private:
  Screen& screen_;
  Rect clip_;
  int origin_row_;
  int origin_column_;
};

// Border glyphs of code page 850.
struct BorderGlyphs {
  std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
BorderGlyphs border_glyphs(BorderStyle style);

}  // namespace forms
