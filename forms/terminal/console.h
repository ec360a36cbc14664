#pragma once

#include <string>
#include <string_view>

#include "forms/core/console_screen.h"

// The plain console of the phases before and after the window: standard input and output
// with the terminal in its normal mode. Texts are code page 850; the host sees UTF-8.
namespace forms {

class Console {
 public:
  // A console on the given descriptors (by default standard input and output); not owned.
  explicit Console(int input_fd = 0, int output_fd = 1);
  ~Console();  // end()
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Draws on `screen` from the next clear on (not owned; it outlives the console).
  void set_screen(ConsoleScreen& screen) { screen_ = &screen; }

  // Clears the screen and homes the cursor when the output is a terminal; otherwise nothing.
  // With a console screen set, the lines held go out first and the console screen is entered.
  void clear();

  // The end of the console's output: the console screen left for the shell's, then the lines
  // held written there, where they stay after the program. Also done when the console goes.
  void end();

  // Writes the text's glyphs, then a line end. Lines are held and go out in one write with
  // the next clear, prompt or error message, at flush(), or when the console goes.
  void print_line(std::string_view text);
  void flush();

  // Writes a message of the host's text (UTF-8) and a line end to standard error, with
  // every control byte shown as visible_text shows it.
  void print_error(std::string_view host_text);

  // Writes the prompt as it is, then reads one line echoed by the terminal itself. Reads
  // byte by byte so that nothing after the line end is taken from the input; end of input
  // ends the line as Enter would. Returns the line without its end, at most
  // kMaxLineLength bytes of it (the rest is read and dropped).
  std::string line_input(std::string_view prompt);

  static constexpr std::size_t kMaxLineLength = 255;

 private:
  void write_all(std::string_view bytes);
  int input_fd_;
  int output_fd_;
  std::string held_;
  ConsoleScreen* screen_ = nullptr;
};

// Host text made safe to print: control bytes (C0, DEL, C1 as UTF-8 or as a byte) and bytes
// that are no UTF-8 become "\xHH", a backslash "\\"; the rest stays as it is.
std::string visible_text(std::string_view host_text);

}  // namespace forms
