#pragma once

#include <string>
#include <string_view>

// Editing a text byte by byte through its hexadecimal digits, as a hex view does: what a
// typed digit, a pasted run of bytes and Insert change, worked out apart from any box. The
// selection is [from, to) (empty when from == to); the caret is a byte offset and the digit
// it stands on, 0 the high one and 1 the low one.
namespace forms {

// The change to make: [from, to) of the text becomes `bytes`; then the caret and its digit.
struct ByteEdit {
  int from = 0;
  int to = 0;
  std::string bytes;
  int caret = 0;
  int digit = 0;
  bool operator==(const ByteEdit&) const = default;
};

// A digit of `value` (0-15) typed: it replaces the digit at the caret, the high one first,
// then the low one, then the next byte's high one; past the last byte it adds a byte with
// that high digit. Over a selection it puts one such byte in place of the selection.
ByteEdit typed_digit(std::string_view text, int from, int to, int caret, int digit, int value);

// Bytes typed or pasted over the text: in place of the selection, or over as many bytes
// from the caret (the text grows past its end); the caret after them.
ByteEdit bytes_over(std::string_view text, int from, int to, int caret, std::string bytes);

// Insert: a 00 byte before the byte at the caret, the caret on its high digit.
ByteEdit zero_byte_at(int caret);

}  // namespace forms
