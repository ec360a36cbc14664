#pragma once

#include <string>
#include <string_view>

// The text after the program name, walked once: the words of the file name joined by one
// blank, in code page 850, leading blanks dropped (trailing ones kept).
namespace korvex {

struct CommandTail {
  std::string typed;  // in the case typed: the host file it names exactly is the one meant
  std::string shown;  // in upper case (a-z and the accented letters), as hold_filename shows it
};

// The tail of `argv[1]` to `argv[argc - 1]`, host text (UTF-8); characters code page 850
// lacks become "?".
CommandTail command_tail(int argc, const char* const* argv);

// The tail of a text already in code page 850.
CommandTail command_tail_of(std::string_view typed);

}  // namespace korvex
