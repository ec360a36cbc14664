/*
 * Turns digit pairs into raw bytes in one pass, holding the first digit of a pair until its second
 * arrives.
 */
#include "forms/core/hex_pairs.h"

namespace forms {

int hex_digit_value(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

std::optional<std::string> bytes_of_hex_pairs(std::string_view text, std::string_view separators) {
  std::string bytes;
  int high = -1;  // the first digit of a pair, waiting for its second
  for (const char c : text) {
    // Separators count only between pairs: with a blank as separator, "4 D" fails, because the
    // blank then reaches the digit test.
    if (high < 0 && separators.find(c) != std::string_view::npos) continue;
    const int digit = hex_digit_value(static_cast<std::uint8_t>(c));
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace forms
