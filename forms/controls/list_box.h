#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/controls/control.h"

// The part the drive, directory and file lists share: rows of text, one highlighted row
// drawn as a bar, a view that scrolls to keep the highlight in sight, and the keys and mouse
// actions that move the highlight. What a move or an opening means is up to each kind.
namespace forms {

// One row as drawn; typing a letter jumps to the next row whose name starts with it.
struct ListRow {
  std::string text;
  std::size_t name_start = 0;  // where the entry's name begins in `text` (after indents, glyphs)
  bool marked = false;         // drawn in the mark colour when the bar is not on it
};

class ListBox : public Control {
 public:
  bool takes_focus() const override { return true; }
  void paint(Painter& painter) const override;
  bool handle_key(const Event& event) override;
  bool handle_mouse(const Event& event, int row, int column) override;
  // Keeps the highlight in view when the list gets its size after its rows.
  void resized() override;

  // The row shown at the top of the view; the wheel moves it without touching the highlight.
  int first_visible_row() const { return top_row_; }

 protected:
  explicit ListBox(std::string name);

  // Replaces the rows and puts the highlight on `highlight` (-1: none), the view from the top.
  void set_rows(std::vector<ListRow> rows, int highlight);
  const std::vector<ListRow>& rows() const { return rows_; }
  int row_count() const { return static_cast<int>(rows_.size()); }
  int highlight() const { return highlight_; }
  // Moves the highlight (-1: none) and scrolls it into view; raises nothing.
  void set_highlight(int row);

  // The user moved the highlight to `row`, or clicked it (then it may be there already).
  // The base only moves the highlight.
  virtual void user_picked(int row);
  // The user asked to open the highlighted row: Enter, or a double click on a row.
  virtual void user_opened() {}

  void beep() const;
  // Draws one row of the interior; `bar` says whether it carries the highlight. A row wider
  // than the interior ends in a "»" at its edge.
  void paint_row(Painter& inside, int line, const ListRow& row, bool bar) const;

 private:
  int visible_rows() const;
  void scroll_to(int top_row);
  // With the focus but no highlighted row: the top row in the mark colour and a "◄" at its end.
  void paint_focus_mark(Painter& inside) const;
  int key_target(const Event& event) const;  // the row a key moves to, -2 when it is not ours
  int letter_target(std::uint8_t letter) const;

  std::vector<ListRow> rows_;
  int highlight_ = -1;
  int top_row_ = 0;
};

// The colours of the highlight bar: swapped colours while the list has the focus, a grey
// bar without it.
struct BarColours {
  std::uint8_t fore;
  std::uint8_t back;
};
BarColours bar_colours(int fore_colour, int back_colour, bool focused);

}  // namespace forms
