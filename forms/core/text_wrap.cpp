/*
 * Cuts rows off the front of a shrinking copy until the rest fits.
 */
#include "forms/core/text_wrap.h"

namespace forms {

std::vector<std::string> wrap_at_blanks(std::string_view text, int width) {
  std::vector<std::string> rows;
  std::string rest(text);
  while (static_cast<int>(rest.size()) > width && width > 0) {
    // The search includes index width itself, so "ab cd" at width 2 gives "ab" and "cd".
    std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
    if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(width);
    rows.push_back(rest.substr(0, cut));
    rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
  }
  rows.push_back(rest);
  return rows;
}

}  // namespace forms
