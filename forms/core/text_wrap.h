#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Breaks a text into rows of at most `width` characters, each at the last blank that leaves
// the row no wider (the blank itself dropped), or right at `width` when there is none.
// A text that fits, and any text when `width` is 0 or less, is one row.
std::vector<std::string> wrap_at_blanks(std::string_view text, int width);

}  // namespace forms
