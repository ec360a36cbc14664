#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "editor/korvex_form.h"
#include "forms/core/text.h"
#include "startup/command_line_load.h"
#include "tests/editor/main_window_fixture.h"
#include "tests/support/dos_name.h"
#include "tests/support/temp_dir.h"

// The main window on a file of numbered bytes, for the keys that reach a position: what the
// window shows of its block and the caret, and the keys that open the Go To and Find boxes.
namespace korvex_test {

struct Shown {
  std::string start, amount, end, byte_in_mem, ansi;
  int caret = 0;      // the caret's offset in the block
  int selected = 0;   // the length of the selection
  bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{start '" << s.start << "', amount '" << s.amount << "', end '" << s.end << "', in memory '"
             << s.byte_in_mem << "', '" << s.ansi << "', caret " << s.caret << ", selected " << s.selected << "}";
}

class ReachTest : public MainWindowTest {
 protected:
  // Loads `bytes` as a file the way start-up does; returns its host path.
  std::string load(const std::string& bytes) {
    path = dir.write("reach.bin", bytes);
    korvex::command_line_load(app, korvex::command_tail_of(dos_path_of(path)));
    return path;
  }

  Shown shown() const {
    const korvex::KorvexForm& w = *window;
    return {w.start_byte->caption(),  w.amount->caption(),         w.end_byte->caption(),
            w.byte_in_mem->caption(), w.ansi_code->caption(),      w.text1->selection_start(),
            w.text1->selection_length()};
  }

  // What the window shows with the caret on 1-based file position `position` of the file,
  // in the block from `start` with `amount` bytes.
  Shown expected(std::int64_t start, std::int64_t amount, std::int64_t position, int selected = 0) const {
    const std::string byte = bytes_at(path, position, 1);
    return {forms::decimal_text(start),
            forms::decimal_text(amount),
            forms::decimal_text(start + amount - 1),
            forms::decimal_text(amount),
            "ANSI Code = " + std::to_string(static_cast<unsigned char>(byte.at(0))),
            static_cast<int>(position - start),
            selected};
  }

  void press_ctrl(char letter) { backend.push(forms::Event::character(static_cast<std::uint8_t>(letter), forms::kCtrl)); }

  TempDir dir;
  std::string path;
};

}  // namespace korvex_test
