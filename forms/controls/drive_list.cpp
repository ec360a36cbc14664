/*
 * Shows one row for the chosen drive while the list box behind it holds a row for each available
 * drive. Assignment from code and picks by the user both end in choose(), which moves the
 * highlight, stores the letter and raises Change only if the letter differs. Rows are found by the
 * first character of their text, so the letter passed in must match its case.
 */
#include "forms/controls/drive_list.h"

#include "forms/core/cp850.h"
#include "forms/controls/list_dos.h"
#include "forms/core/errors.h"

namespace forms {

namespace {

constexpr std::uint8_t kChoiceMark = 0x19;  // a down arrow: the row opens onto other drives

std::string drive_text(char letter) { return {letter, ':'}; }

}  // namespace

DriveList::DriveList(std::string name) : ListBox(std::move(name)) {}

void DriveList::attached() {
  std::vector<ListRow> rows;
  for (const char letter : dos_of(*this).drives()) rows.push_back({drive_text(letter)});
  set_rows(std::move(rows), row_of(drive_));
}

std::string DriveList::drive() const { return drive_text(drive_); }

void DriveList::set_drive(std::string_view text) {
  // Only the first character counts: "d:\x" gives D, and empty text gives '\0', which fits no
  // drive letter and so ends in error 68.
  const char letter = text.empty() ? '\0' : static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(text[0])));
  if (row_of(letter) < 0) raise_error(kDeviceUnavailable);
  choose(letter);
}

int DriveList::row_of(char letter) const {
  for (int row = 0; row < row_count(); ++row) {
    if (rows()[static_cast<std::size_t>(row)].text[0] == letter) return row;
  }
  return -1;
}

void DriveList::choose(char letter) {
  set_highlight(row_of(letter));
  if (letter == drive_) return;
  // Stored before Change is raised, so a handler reading drive() gets the new drive.
  drive_ = letter;
  raise(on_change);
}

void DriveList::user_picked(int row) { choose(rows()[static_cast<std::size_t>(row)].text[0]); }

void DriveList::user_opened() {
  if (row_count() == 0) return;
  // Wraps round: with three rows, (2 + 1) % 3 leads from the last back to row 0. The check above
  // keeps the divisor from being zero.
  user_picked((highlight() + 1) % row_count());
}

bool DriveList::handle_mouse(const Event& event, int row, int column) {
  if (event.mouse != MouseAction::kClick && event.mouse != MouseAction::kDoubleClick) {
    return ListBox::handle_mouse(event, row, column);
  }
  user_opened();
  return true;
}

void DriveList::paint(Painter& painter) const {
  paint_face(painter);
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  const Rect inside = interior();
  if (inside.empty()) return;
  Painter area = painter.child(inside);
  // The chosen drive carries the bar only while the list has the focus.
  paint_row(area, 0, {drive()}, has_focus());
  const BarColours bar = bar_colours(fore_colour(), back_colour(), true);
  area.put(0, inside.width - 1, kChoiceMark, has_focus() ? bar.fore : fore, has_focus() ? bar.back : back);
}

}  // namespace forms
