#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/controls/byte_code_entry.h"
#include "forms/controls/control.h"
#include "forms/controls/hex_editing.h"
#include "forms/controls/hex_layout.h"
#include "forms/core/byte_diff.h"

// A text box. Single-line: one row that scrolls sideways to keep the caret visible.
// Multi-line: a grid as wide as the interior in which every byte, CR and LF included, is
// one cell (no line breaks); the view scrolls by rows to keep the caret visible and Enter
// inserts CR LF, as does a pasted line end there. Typing inserts at the caret (Insert toggles
// overwrite) and replaces a selection, which is drawn while the box has the focus. After
// each key the box has applied, Key Release is raised (the form raises it for the others).
// The box can mark the bytes that differ from a text given to compare with. A multi-line box
// also has a hex view of the same text (set_hex_view, text_box_hex.cpp).
namespace forms {

// A change of a text box's text made by its editing (a key, or TextBox::edit): at offset
// `from` the bytes `removed` gave way to `inserted`. The views last while the handler runs.
struct TextEdit {
  enum class Kind : std::uint8_t {
    kTyped,         // a typed character, or Enter's CR LF
    kErasedBefore,  // Backspace
    kErasedAfter,   // Delete
    kPasted,        // a character or line end of a paste
    kByteCode,      // the byte of Ctrl+V and its code
    kReplaced,      // a replacement made through edit(), such as Replace's: never part of a run
  };
  Kind kind = Kind::kTyped;
  int from = 0;
  std::string_view removed;
  std::string_view inserted;
  int anchor_before = 0;  // the selection the edit was made in
  int caret_before = 0;
  // Nothing came between the box's last edit and this one: no move of the caret, no
  // selection, text or focus set, and no new paste begun.
  bool follows_edit = false;
};

class TextBox : public Control {
 public:
  explicit TextBox(std::string name);

  const std::string& text() const { return text_; }
  // Replaces the text, puts the caret at the start and raises Change when it differs. This
  // is no edit: On Edit is not raised.
  void set_text(std::string text);

  // Puts `bytes` in place of the offsets [from, to) (clamped to the text) as an edit of
  // `kind` and the caret after them; raises On Edit and Change when the text changed, and
  // returns whether it did. The keys edit through it.
  bool edit(int from, int to, std::string_view bytes, TextEdit::Kind kind);

  // Raised after each edit that changed the text, before Change.
  std::function<void(const TextEdit&)> on_edit;

  bool multi_line() const { return multi_line_; }
  void set_multi_line(bool on) { multi_line_ = on; }
  int scroll_bars() const { return scroll_bars_; }
  void set_scroll_bars(int bars) { scroll_bars_ = bars; }

  // The selection: its start is the caret offset from 0 when nothing is selected.
  int selection_start() const;
  int selection_length() const;
  void set_selection_start(int start);    // clamped to the text; the selection becomes empty
  void set_selection_length(int length);  // from the selection start, clamped to the text
  bool overwrite() const { return overwrite_; }
  // Selects from `anchor` to `caret` (both clamped to the text), the caret at the second.
  void set_selection(int anchor, int caret);
  int anchor() const { return anchor_; }  // the fixed end of the selection
  int caret() const { return caret_; }    // the moving end

  // Multi-line: the grid row shown at the top. Setting it scrolls there as far as the text
  // reaches, keeping the caret in view.
  int top_row() const { return first_row_; }
  void set_top_row(int row);

  // The text the box compares its own with: the bytes that differ from it (changed_bytes)
  // are drawn in the mark colour on the back colour. None: nothing is marked.
  const std::optional<std::string>& marked_against() const { return marked_against_; }
  void set_marked_against(std::optional<std::string> original);
  int mark_colour() const { return mark_colour_; }
  void set_mark_colour(int colour) { mark_colour_ = colour; }
  // The marked bytes as painted now, worked out once after each change of either text.
  const std::vector<ByteRange>& marks() const;

  // Bytes to hold the text against offset by offset, such as those of another file at the
  // same places. A byte of the text is drawn on the difference colour where it differs from
  // its counterpart, or where it has none and `ends_there` says the counterpart's source ends
  // with `bytes`; past them otherwise nothing is known and nothing is marked. None: nothing is.
  struct Counterpart {
    std::string bytes;
    bool ends_there = false;
  };
  const std::optional<Counterpart>& counterpart() const { return counterpart_; }
  void set_counterpart(std::optional<Counterpart> counterpart) { counterpart_ = std::move(counterpart); }
  int difference_colour() const { return difference_colour_; }
  void set_difference_colour(int colour) { difference_colour_ = colour; }
  bool differs_at(int offset) const;  // drawn on the difference colour

  // Whether Ctrl+V and a code types any byte (ByteCodeEntry); off unless set.
  bool byte_codes() const { return byte_codes_; }
  void set_byte_codes(bool on) {
    byte_codes_ = on;
    byte_code_.cancel();
  }

  // The hex view of a multi-line box (off unless set): the same text in rows of 16 bytes
  // (HexLayout), each row led by the file position of its first byte. The caret stays on
  // the same byte when the view changes; in the hex view it stands on a digit of the hex
  // column or on a byte of the glyph column (Ctrl+T moves it across). In the hex column the
  // digits 0-9, a-f and A-F replace the digit at the caret and Insert adds a 00 byte; a paste
  // is taken as hex digit pairs, and refused with a beep when it is not. In the glyph
  // column typed characters replace bytes and a paste goes in as in the character view.
  // Everything else does in both views what it does in the character view; the edits are
  // edits as any (On Edit) and the marks show in both columns.
  bool hex_view() const { return hex_view_; }
  void set_hex_view(bool on);
  // The file position of the text's first byte and the widest position of its file, for
  // the hex view's rows (1 and 1 unless set).
  void set_hex_positions(std::uint64_t first, std::uint64_t widest);
  bool caret_in_glyphs() const { return in_glyphs_; }
  int caret_digit() const { return digit_; }  // 0 the high digit, 1 the low one

  bool takes_focus() const override { return true; }
  bool wants_enter() const override { return multi_line_; }
  bool wants_escape() const override { return byte_codes_ && byte_code_.pending(); }
  void paint(Painter& painter) const override;
  std::optional<Cursor> cursor() const override;
  bool handle_key(const Event& event) override;
  bool handle_mouse(const Event& event, int row, int column) override;
  void focus_changed(bool has_focus) override;  // also ends a started byte code
  // True when the Focus Gained handler of the focus the box has now set the selection: the
  // click that gave the focus then keeps it (a file-name box selects its whole text).
  bool keeps_focus_gained_selection() const override { return selected_on_focus_; }

 private:
  bool uses_key(const Event& event) const;
  std::optional<bool> take_byte_code(const Event& event);  // whether the key was used, when it was the entry's
  // Returns whether the text changed.
  bool apply_key(const Event& event, bool after_pasted_cr, bool from_byte_code);
  bool hex_shown() const { return hex_view_ && multi_line_; }
  // The hex view's apply_key; a byte code's byte goes in as apply_key puts it in.
  bool apply_hex_key(const Event& event, bool after_pasted_cr, bool from_byte_code);
  static bool is_column_switch(const Event& event);  // Ctrl+T
  void refuse() const;  // a beep for a key the box does not take
  bool apply_hex_edit(const ByteEdit& edit, TextEdit::Kind kind);
  bool finish_hex_paste();
  void paint_hex(Painter& painter) const;
  std::optional<Cursor> hex_cursor() const;
  void click_hex(int cell_row, int cell_column);
  HexLayout hex_layout() const;
  void scroll_rows(int rows);  // multi-line: turns the view only, as the wheel does
  int last_first_row() const;
  static bool is_pasted_line_end(const Event& event);
  bool paste_line_end(std::uint8_t byte, bool after_pasted_cr);
  bool type_byte(char byte, TextEdit::Kind kind);
  bool erase(int direction);  // -1 the byte before the caret, 1 the byte at it
  // Puts `bytes` in place of [from, to) as an edit, the caret after them; raises On Edit
  // when the text changed (not Change) and returns whether it did.
  bool replace(int from, int to, std::string_view bytes, TextEdit::Kind kind);
  void selection_set();  // the caret or selection was set from outside
  // The end of the run from `from` (before `to`) whose bytes all differ or all do not.
  int same_difference_until(int from, int to, bool differs) const;
  int movement_target(Key key, bool ctrl) const;
  void move_caret(int offset, bool extend);
  void scroll_to_caret();
  int length() const;
  int selection_end() const;
  int grid_width() const;    // multi-line: cells per grid row
  int visible_rows() const;  // multi-line: grid rows in view

  std::string text_;
  bool multi_line_ = false;
  int scroll_bars_ = 0;
  int anchor_ = 0;  // the fixed end of the selection
  int caret_ = 0;   // the moving end, where typing goes
  bool overwrite_ = false;
  int first_row_ = 0;     // multi-line: the grid row shown at the top
  int first_column_ = 0;  // single-line: the offset shown at the left
  bool byte_codes_ = false;
  ByteCodeEntry byte_code_;
  bool selected_on_focus_ = false;  // the selection was set since the box got the focus
  bool pasted_cr_ = false;          // the last key was a pasted CR, which a pasted LF completes
  bool after_edit_ = false;         // nothing but edits since the last edit (TextEdit::follows_edit)
  bool byte_code_typed_ = false;    // the character being handled is a byte code's
  bool paste_starts_ = false;       // the character being handled begins a paste
  std::optional<std::string> marked_against_;
  int mark_colour_ = kRed;
  mutable std::vector<ByteRange> marks_;
  mutable bool marks_current_ = false;
  std::optional<Counterpart> counterpart_;
  int difference_colour_ = kYellow;
  bool hex_view_ = false;
  bool in_glyphs_ = false;  // hex view: the caret is in the glyph column
  int digit_ = 0;           // hex view: the digit of the hex column the caret stands on
  std::uint64_t first_position_ = 1;
  std::uint64_t widest_position_ = 1;
  std::string hex_paste_;   // hex view: a paste into the hex column, taken whole at its end
};

}  // namespace forms
