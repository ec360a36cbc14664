#pragma once

#include <string>

#include "editor/korvex_form.h"

// Everything in the main window that a handler could change, to see that a failed one
// changed nothing and what a successful one changed.
namespace korvex_test {

struct WindowState {
  std::string text, hold_filename, file_size, start, amount, end, byte_in_mem, ansi, key, hex, oct, stat;
  int caret = 0;
  bool operator==(const WindowState&) const = default;
};

inline WindowState window_state(const korvex::KorvexForm& w) {
  return {w.text1->text(),          w.hold_filename->caption(), w.file_size->caption(),   w.start_byte->caption(),
          w.amount->caption(),      w.end_byte->caption(),      w.byte_in_mem->caption(), w.ansi_code->caption(),
          w.key_display->caption(), w.hex_ouput->caption(),     w.oct_output->caption(),  w.stat->caption(),
          w.text1->selection_start()};
}

}  // namespace korvex_test
