#pragma once

#include <optional>
#include <string>

#include "forms/core/backend.h"
#include "forms/core/screen.h"
#include "forms/terminal/terminal_description.h"
#include "forms/terminal/terminal_layout.h"
#include "forms/terminal/terminal_output.h"

// What the terminal shows while the window holds it, and the bytes that take it over, bring
// it to each new virtual screen and give it back. Writes nothing itself: the caller writes
// each string as one write.
namespace forms {

struct TerminalSize {
  int rows;
  int columns;
};

class TerminalDisplay {
 public:
  TerminalDisplay(const TerminalDescription& description, bool utf8, TerminalSize size);

  // The terminal's own modes for the window (see entering_sequence); what it shows is
  // unknown from then on, so the next present clears it and sends every cell.
  std::string take_over(bool on_alternate_screen);

  // The screen centred on the terminal (or its top-left part, or the too-small notice), the
  // cursor at `cursor` in its insert or overwrite shape, or hidden when there is none or it
  // lies outside what is shown.
  std::string present(const Screen& screen, const std::optional<Cursor>& cursor);

  // The cursor to the bottom row, where the shell goes on on a terminal without an alternate
  // screen, then the terminal's modes as they were.
  std::string give_back() const;

  // The terminal has another size, or shows something unknown: the next present starts over.
  void resize(TerminalSize size);

  const TerminalDescription& description() const { return description_; }
  const TerminalLayout& layout() const { return layout_; }
  bool notice_shown() const { return notice_shown_; }  // the last present showed the notice

 private:
  void start_over(std::string& out, const TerminalLayout& layout);
  void clear_terminal(std::string& out) const;
  void draw_notice(std::string& out);
  std::optional<Cursor> shown_cursor(const std::optional<Cursor>& cursor) const;
  void set_cursor_shape(std::string& out, int shape);

  TerminalDescription description_;
  TerminalOutput writer_;
  TerminalSize size_;
  std::optional<Screen> front_;  // what the terminal shows of the virtual screen
  TerminalLayout layout_;
  bool full_redraw_ = true;
  bool notice_shown_ = false;
  int cursor_shape_ = -1;  // the cursor shape last sent
};

}  // namespace forms
