/*
 * Each function computes a ByteEdit from the arguments alone and changes nothing itself, so the
 * caller has to replace the range and then move the caret.
 */
#include "forms/controls/hex_editing.h"

#include <algorithm>

namespace forms {

ByteEdit typed_digit(std::string_view text, int from, int to, int caret, int digit, int value) {
  const auto high = static_cast<char>(value << 4);
  if (from < to) return {from, to, std::string(1, high), from, 1};
  const int length = static_cast<int>(text.size());
  if (caret >= length) return {length, length, std::string(1, high), length, 1};
  const auto old = static_cast<unsigned char>(text[static_cast<std::size_t>(caret)]);
  // The half not typed on is kept: typing A on 4B gives AB here, and 4A from the low digit below.
  if (digit == 0) return {caret, caret + 1, std::string(1, static_cast<char>(value << 4 | (old & 0x0F))), caret, 1};
  return {caret, caret + 1, std::string(1, static_cast<char>((old & 0xF0) | value)), caret + 1, 0};
}

ByteEdit bytes_over(std::string_view text, int from, int to, int caret, std::string bytes) {
  const int count = static_cast<int>(bytes.size());
  if (from < to) return {from, to, std::move(bytes), from + count, 0};
  // Four bytes at caret 3 of a 5-byte text replace [3, 5), so it grows by two.
  const int end = std::min(caret + count, static_cast<int>(text.size()));
  return {caret, std::max(caret, end), std::move(bytes), caret + count, 0};
}

ByteEdit zero_byte_at(int caret) { return {caret, caret, std::string(1, '\0'), caret, 0}; }

}  // namespace forms
