/*
 * Builds both spellings of the file name from one code page 850 text.
 */
#include "startup/command_tail.h"

#include <algorithm>

#include "forms/core/cp850.h"
#include "forms/core/text.h"

namespace korvex {

CommandTail command_tail(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined.push_back(' ');
    joined += argv[i];
  }
  return command_tail_of(forms::cp850_from_utf8(joined));
}

CommandTail command_tail_of(std::string_view typed) {
  // An empty or all-blank text gives npos, which min cuts to the length, leaving nothing.
  typed.remove_prefix(std::min(typed.find_first_not_of(' '), typed.size()));
  return {std::string(typed), forms::upper_case(typed)};
}

}  // namespace korvex
