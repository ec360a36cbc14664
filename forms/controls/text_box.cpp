/*
 * Keeps the text as one string of bytes with two offsets into it, the anchor and the caret, and
 * turns keys and clicks into edits or moves of these. A key passes the byte code entry, then
 * uses_key, then apply_key or its hex counterpart; edits made here end in replace(), which raises
 * On Edit. Scrolling to the caret follows, and Change comes after that, so its handler finds text,
 * caret and view in agreement. Painting and the cursor work from the same offsets and the first
 * row or column shown.
 */
#include "forms/controls/text_box.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "forms/controls/app.h"

namespace forms {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kWheelRows = 3;  // rows one notch of the wheel turns

bool is_movement(Key key) {
  switch (key) {
    case Key::kLeft: case Key::kRight: case Key::kUp: case Key::kDown:
    case Key::kHome: case Key::kEnd: case Key::kPageUp: case Key::kPageDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

TextBox::TextBox(std::string name) : Control(std::move(name)) {}

// The caret, the view and any half-finished input are reset even when the text is the same. The
// marks depend only on the two texts, so they stay current in that case. Change is raised last,
// when the box is already in its new state.
void TextBox::set_text(std::string text) {
  const bool changed = text != text_;
  text_ = std::move(text);
  anchor_ = caret_ = 0;
  first_row_ = first_column_ = 0;
  digit_ = 0;
  hex_paste_.clear();
  byte_code_.cancel();
  after_edit_ = false;
  if (changed) {
    marks_current_ = false;
    raise(on_change);
  }
}

bool TextBox::edit(int from, int to, std::string_view bytes, TextEdit::Kind kind) {
  // The end is clamped against the clamped start, so a reversed range turns into an insertion: in
  // a text of 5 bytes, from 4 to 2 becomes 4 to 4.
  const int start = std::clamp(from, 0, length());
  const bool changed = replace(start, std::clamp(to, start, length()), bytes, kind);
  scroll_to_caret();
  if (changed) raise(on_change);
  return changed;
}

// The next edit no longer follows the last one, and the hex view's caret goes back to the high
// digit. The focus flag is cleared by focus_changed, so it stands only for a selection set since
// then.
void TextBox::selection_set() {
  scroll_to_caret();
  after_edit_ = false;
  digit_ = 0;
  if (has_focus()) selected_on_focus_ = true;
}

int TextBox::selection_start() const { return std::min(anchor_, caret_); }

int TextBox::selection_length() const { return std::abs(caret_ - anchor_); }

void TextBox::set_selection_start(int start) {
  anchor_ = caret_ = std::clamp(start, 0, length());
  selection_set();
}

// The start stays put even if the selection was made backwards, and the caret ends up at its far
// end. With 10 bytes and a start of 7, a count of 5 selects 3. Set the start first, as setting it
// empties the selection.
void TextBox::set_selection_length(int count) {
  const int start = selection_start();
  anchor_ = start;
  caret_ = start + std::clamp(count, 0, length() - start);
  selection_set();
}

// Gaining and losing the focus do the same: a hex paste still being collected is dropped, not put
// in.
void TextBox::focus_changed(bool) {
  selected_on_focus_ = false;
  pasted_cr_ = false;
  after_edit_ = false;
  hex_paste_.clear();
  byte_code_.cancel();
}

void TextBox::set_selection(int anchor, int caret) {
  anchor_ = std::clamp(anchor, 0, length());
  caret_ = std::clamp(caret, 0, length());
  selection_set();
}

void TextBox::set_top_row(int row) {
  if (!multi_line_) return;
  // Any value may be stored here, since scroll_to_caret brings it into range. With the caret on
  // row 30 and 10 rows in view, asking for row 5 gives row 21.
  first_row_ = row;
  scroll_to_caret();
}

void TextBox::set_marked_against(std::optional<std::string> original) {
  marked_against_ = std::move(original);
  marks_current_ = false;
}

// Worked out on first use and kept, so painting does not compare the texts each time. Code that
// changes text_ or marked_against_ must clear marks_current_, or old ranges are drawn over new
// text.
const std::vector<ByteRange>& TextBox::marks() const {
  if (!marks_current_) {
    if (marked_against_) {
      marks_ = changed_bytes(*marked_against_, text_);
    } else {
      marks_.clear();
    }
    marks_current_ = true;
  }
  return marks_;
}

bool TextBox::handle_key(const Event& event) {
  // Read before it is cleared, so the flag reaches just the next key; another key in between
  // breaks up a CR LF pair.
  const bool after_pasted_cr = pasted_cr_;
  // take_byte_code calls this method again with the finished byte. Taking the flag here keeps that
  // byte from being fed to the entry a second time.
  const bool from_byte_code = std::exchange(byte_code_typed_, false);
  pasted_cr_ = false;
  if (byte_codes_ && !from_byte_code) {
    if (const std::optional<bool> used = take_byte_code(event)) return *used;
  }
  if (!uses_key(event)) return false;
  // A paste whose end was never marked ends at the next key that was not pasted.
  if (!hex_paste_.empty() && (event.modifiers & kPasted) == 0 && finish_hex_paste()) raise(on_change);
  // The handler runs before the key is applied, so a selection or text it sets is what the key
  // then acts on.
  if (event.key == Key::kCharacter) raise(on_key_press, event.key_code(), shift_state(event));
  paste_starts_ = (event.modifiers & kFirstPasted) != 0;
  const bool changed = hex_shown() ? apply_hex_key(event, after_pasted_cr, from_byte_code)
                                   : apply_key(event, after_pasted_cr, from_byte_code);
  // replace() clears this at the key's first edit; a key that made no edit must not leave it to a
  // later one.
  paste_starts_ = false;
  scroll_to_caret();
  if (changed) raise(on_change);
  raise(on_key_release, event.key_code(), shift_state(event));
  return true;
}

bool TextBox::is_pasted_line_end(const Event& event) {
  return event.key == Key::kCharacter && (event.modifiers & kPasted) != 0 && (event.byte == '\r' || event.byte == '\n');
}

bool TextBox::paste_line_end(std::uint8_t byte, bool after_pasted_cr) {
  // In a multi-line box a pasted line end puts in what Enter does, CR LF; CR LF, a lone CR
  // and a lone LF each count as one line end. A single line takes the byte as it came.
  if (!multi_line_) return type_byte(static_cast<char>(byte), TextEdit::Kind::kPasted);
  // A swallowed LF leaves this false, so in a pasted CR LF LF the second LF puts in a line end of
  // its own, two in all.
  pasted_cr_ = byte == '\r';
  if (after_pasted_cr && byte == '\n') return false;
  return replace(selection_start(), selection_end(), kLineEnd, TextEdit::Kind::kPasted);
}

// No value means that the key is not the entry's and handle_key goes on with it. A finished code
// comes back as an ordinary character, and that inner call raises its Key Press and Key Release.
std::optional<bool> TextBox::take_byte_code(const Event& event) {
  using Kind = ByteCodeEntry::Outcome::Kind;
  const ByteCodeEntry::Outcome outcome = byte_code_.feed(event);
  switch (outcome.kind) {
    case Kind::kPassed: return std::nullopt;
    case Kind::kTyped:
      byte_code_typed_ = true;
      return handle_key(Event::character(outcome.byte));
    case Kind::kRefused:
      refuse();
      [[fallthrough]];
    case Kind::kHeld:
      // handle_key returns right after this, before its own Key Release, so a held or refused key
      // gets it here.
      raise(on_key_release, event.key_code(), shift_state(event));
      return true;
  }
  return std::nullopt;
}

bool TextBox::handle_mouse(const Event& event, int row, int column) {
  if (event.type != Event::Type::kMouse) return false;
  if (multi_line_ && (event.mouse == MouseAction::kWheelUp || event.mouse == MouseAction::kWheelDown)) {
    // The caret stays where it is and may leave the view; the next key the box applies scrolls
    // back to it.
    scroll_rows(event.mouse == MouseAction::kWheelUp ? -kWheelRows : kWheelRows);
    return true;
  }
  if (event.mouse != MouseAction::kClick && event.mouse != MouseAction::kDoubleClick) return false;
  const Rect area = interior();
  if (!area.contains(row, column)) return false;
  const int cell_row = row - area.top;
  const int cell_column = column - area.left;
  if (hex_shown()) {
    click_hex(cell_row, cell_column);
  } else {
    // With a grid 20 wide and row 3 at the top, a click on cell row 2, column 5 gives (3 + 2) * 20
    // + 5 = 105. move_caret brings a click past the text to its end.
    const int offset = multi_line_ ? (first_row_ + cell_row) * grid_width() + cell_column : first_column_ + cell_column;
    move_caret(offset, false);
  }
  scroll_to_caret();
  after_edit_ = false;
  return true;
}

bool TextBox::uses_key(const Event& event) const {
  // Alt+letters are access keys and Tab and Esc belong to the form; Enter only to a multi-line box.
  if (event.type != Event::Type::kKey || (event.modifiers & kAlt)) return false;
  switch (event.key) {
    case Key::kCharacter: return (event.modifiers & kCtrl) == 0 || (hex_shown() && is_column_switch(event));
    // The page keys are settled here, before is_movement could accept them, so a single-line box
    // leaves them unused.
    case Key::kEnter: case Key::kPageUp: case Key::kPageDown: return multi_line_;
    case Key::kBackspace: case Key::kDelete: case Key::kInsert: return true;
    default: return is_movement(event.key);
  }
}

bool TextBox::apply_key(const Event& event, bool after_pasted_cr, bool from_byte_code) {
  using Kind = TextEdit::Kind;
  switch (event.key) {
    case Key::kCharacter:
      if (is_pasted_line_end(event)) return paste_line_end(event.byte, after_pasted_cr);
      return type_byte(static_cast<char>(event.byte), from_byte_code              ? Kind::kByteCode
                                                      : (event.modifiers & kPasted) ? Kind::kPasted
                                                                                    : Kind::kTyped);
    case Key::kEnter: return replace(selection_start(), selection_end(), kLineEnd, Kind::kTyped);
    case Key::kBackspace: return erase(-1);
    case Key::kDelete: return erase(1);
    // The run of edits goes on: after_edit_ is not touched, so typing after Insert still follows
    // the edit before it.
    case Key::kInsert: overwrite_ = !overwrite_; return false;
    default: break;
  }
  if (multi_line_ && (event.key == Key::kPageUp || event.key == Key::kPageDown)) {
    // A page turns the view as well as the caret, so the caret keeps its place on the screen.
    first_row_ += event.key == Key::kPageUp ? -visible_rows() : visible_rows();
  }
  const int caret_before = caret_;
  move_caret(movement_target(event.key, (event.modifiers & kCtrl) != 0), (event.modifiers & kShift) != 0);
  // Only a real move ends the run of edits. Left at offset 0 changes nothing, so the next edit
  // still follows the last.
  if (caret_ != caret_before) after_edit_ = false;
  return false;
}

// A selection is replaced whole even in overwrite mode. At the end of the text there is no byte to
// overwrite, so the byte is added.
bool TextBox::type_byte(char byte, TextEdit::Kind kind) {
  if (selection_length() > 0) return replace(selection_start(), selection_end(), {&byte, 1}, kind);
  if (overwrite_ && caret_ < length()) return replace(caret_, caret_ + 1, {&byte, 1}, kind);
  return replace(caret_, caret_, {&byte, 1}, kind);
}

bool TextBox::erase(int direction) {
  const TextEdit::Kind kind = direction < 0 ? TextEdit::Kind::kErasedBefore : TextEdit::Kind::kErasedAfter;
  if (selection_length() > 0) return replace(selection_start(), selection_end(), {}, kind);
  const int from = direction < 0 ? caret_ - 1 : caret_;
  // Backspace at the start gives -1 and Delete at the end gives the length; neither has a byte to
  // erase.
  if (from < 0 || from >= length()) return false;
  return replace(from, from + 1, {}, kind);
}

// Needs 0 <= from <= to <= length(). For example, X typed over "bc" in "abcd" has from 1 and to 3,
// leaves "aXd" and puts the caret at 2.
bool TextBox::replace(int from, int to, std::string_view bytes, TextEdit::Kind kind) {
  const auto start = static_cast<std::size_t>(from);
  const auto count = static_cast<std::size_t>(to - from);
  const bool changed = text_.compare(start, count, bytes) != 0;
  const int anchor_before = anchor_;
  const int caret_before = caret_;
  // Read before after_edit_ is set for this edit, or each edit would seem to follow another.
  const bool follows_edit = after_edit_ && !paste_starts_;
  after_edit_ = true;
  paste_starts_ = false;
  anchor_ = caret_ = from + static_cast<int>(bytes.size());
  // Overwriting a byte with the same one still moves the caret on, but raises neither On Edit nor
  // Change.
  if (!changed) return false;
  // A copy, because the handler is given a view of these bytes after they have gone from text_.
  std::string removed = text_.substr(start, count);
  text_.replace(start, count, bytes);
  marks_current_ = false;
  if (on_edit) {
    on_edit(TextEdit{kind, from, removed, std::string_view(text_).substr(start, bytes.size()), anchor_before,
                     caret_before, follows_edit});
  }
  return changed;
}

// The result may lie outside the text; move_caret clamps it. With a width of 20 and the caret at
// 47, Home gives 40 and End 59, or the length if that is less.
int TextBox::movement_target(Key key, bool ctrl) const {
  const int width = multi_line_ ? grid_width() : 0;
  const int row_start = multi_line_ ? caret_ - caret_ % width : 0;
  switch (key) {
    case Key::kLeft: return caret_ - 1;
    case Key::kRight: return caret_ + 1;
    // A single line is one row, so Up and Down step along it like Left and Right.
    case Key::kUp: return multi_line_ ? caret_ - width : caret_ - 1;
    case Key::kDown: return multi_line_ ? caret_ + width : caret_ + 1;
    case Key::kPageUp: return caret_ - visible_rows() * width;
    case Key::kPageDown: return caret_ + visible_rows() * width;
    case Key::kHome: return ctrl ? 0 : row_start;
    // The last cell of a full row, not the offset after it, which would show on the next row.
    case Key::kEnd: return ctrl || !multi_line_ ? length() : std::min(row_start + width - 1, length());
    default: return caret_;
  }
}

void TextBox::move_caret(int offset, bool extend) {
  caret_ = std::clamp(offset, 0, length());
  // Without Shift the anchor follows, which drops the selection.
  if (!extend) anchor_ = caret_;
}

void TextBox::scroll_to_caret() {
  if (multi_line_) {
    const int rows = visible_rows();
    const int caret_row = caret_ / grid_width();
    first_row_ = std::clamp(first_row_, 0, last_first_row());
    // This clamp comes second so that the caret wins over the limit set by the text.
    // visible_rows() is at least 1, which keeps the lower bound from passing the upper.
    first_row_ = std::clamp(first_row_, caret_row - rows + 1, caret_row);
  } else {
    const int columns = std::max(1, interior().width);
    // One cell more than the text, for the caret after the last byte: 25 bytes in 10 columns
    // scroll to 16 at most, showing offsets 16 to 25.
    const int last_first_column = std::max(0, length() + 1 - columns);
    first_column_ = std::clamp(first_column_, 0, last_first_column);
    first_column_ = std::clamp(first_column_, caret_ - columns + 1, caret_);
  }
}

void TextBox::scroll_rows(int rows) { first_row_ = std::clamp(first_row_ + rows, 0, last_first_row()); }

// Counts the row of the end offset, where the caret can stand. With 100 bytes, a width of 20 and 4
// rows in view that is row 5, so the top row goes up to 2.
int TextBox::last_first_row() const { return std::max(0, length() / grid_width() - visible_rows() + 1); }

void TextBox::paint(Painter& painter) const {
  paint_face(painter);
  if (hex_shown()) {
    paint_hex(painter);
    return;
  }
  const Rect area = interior();
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  const auto marked_fore = static_cast<std::uint8_t>(mark_colour_);
  const int first = multi_line_ ? first_row_ * grid_width() : first_column_;
  const int columns = multi_line_ ? grid_width() : area.width;
  const int rows = multi_line_ ? area.height : std::min(area.height, 1);
  // The selection shows while the box has the focus; a box outside any form always shows it.
  const bool selection_shown = form() == nullptr || has_focus();
  // When the selection is hidden both ends are 0, so no offset falls inside it.
  const int selected_from = selection_shown ? selection_start() : 0;
  const int selected_to = selection_shown ? selection_end() : 0;
  const std::vector<ByteRange>& marked = marks();
  // Skips the marks that end above or left of the view; the search relies on the ranges being in
  // order.
  auto mark = std::lower_bound(marked.begin(), marked.end(), first,
                               [](const ByteRange& range, int offset) { return range.to <= offset; });
  const auto difference_back = static_cast<std::uint8_t>(difference_colour_);
  const std::string_view text = text_;
  for (int row = 0; row < rows; ++row) {
    const int row_start = first + row * columns;
    if (row_start >= length()) return;
    const int row_end = std::min(row_start + columns, length());
    // The row in runs of one look: the selection's and the marks' ends, and the changes
    // between bytes that differ from their counterparts and bytes that do not, split it.
    for (int from = row_start; from < row_end;) {
      while (mark != marked.end() && mark->to <= from) ++mark;
      const bool selected = from >= selected_from && from < selected_to;
      const bool in_mark = mark != marked.end() && mark->from <= from;
      const bool differs = differs_at(from);
      // Each cut lies beyond `from`, so the loop moves on. In a row 0 to 20 with 5 to 8 selected,
      // 7 to 12 marked and no counterpart, the runs end at 5, 7, 8, 12 and 20.
      int to = row_end;
      if (from < selected_from) to = std::min(to, selected_from);
      if (selected) to = std::min(to, selected_to);
      if (mark != marked.end()) to = std::min(to, in_mark ? mark->to : mark->from);
      if (counterpart_) to = std::min(to, same_difference_until(from, to, differs));
      const std::uint8_t ink = in_mark ? marked_fore : fore;
      const std::uint8_t cell_back = differs ? difference_back : back;
      // A selected run swaps its two colours, so marks and differences can still be told apart
      // inside the selection.
      painter.text(area.top + row, area.left + (from - row_start),
                   text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                   selected ? cell_back : ink, selected ? ink : cell_back);
      from = to;
    }
  }
}

bool TextBox::differs_at(int offset) const {
  if (!counterpart_ || offset < 0 || offset >= length()) return false;
  const std::string& bytes = counterpart_->bytes;
  const auto at = static_cast<std::size_t>(offset);
  if (at >= bytes.size()) return counterpart_->ends_there;
  return text_[at] != bytes[at];
}

int TextBox::same_difference_until(int from, int to, bool differs) const {
  // The byte at `from` is already judged, and starting after it makes the run at least one byte
  // long.
  int at = from + 1;
  while (at < to && differs_at(at) == differs) ++at;
  return at;
}

std::optional<Cursor> TextBox::cursor() const {
  const Rect area = interior();
  if (area.empty()) return std::nullopt;
  if (hex_shown()) return hex_cursor();
  const int row = multi_line_ ? caret_ / grid_width() - first_row_ : 0;
  const int column = multi_line_ ? caret_ % grid_width() : caret_ - first_column_;
  // After the wheel has turned the caret out of view there is no cursor to show.
  if (row < 0 || row >= area.height || column < 0 || column >= area.width) return std::nullopt;
  return Cursor{area.top + row, area.left + column, overwrite_};
}

int TextBox::length() const { return static_cast<int>(text_.size()); }

int TextBox::selection_end() const { return std::max(anchor_, caret_); }

// The hex view only changes the width here, so moving, paging and scrolling use the same
// arithmetic in both views. The result is never 0, as offsets are divided by it.
int TextBox::grid_width() const { return hex_shown() ? HexLayout::kBytesPerRow : std::max(1, interior().width); }

int TextBox::visible_rows() const { return std::max(1, interior().height); }

}  // namespace forms
