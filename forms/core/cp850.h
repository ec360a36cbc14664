#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Code page 850: the byte encoding of every text inside the program.
namespace forms {

// The character a byte stands for (0x00 is blank, 0x01-0x1F and 0x7F the classic symbols).
char32_t character_of(std::uint8_t byte);

// The glyph drawn for a byte on a terminal: its character, or a visible stand-in where
// terminals do not reliably draw that character as one visible cell (0xF0, the soft hyphen,
// is drawn as "-"). Every glyph takes exactly one cell.
char32_t glyph_of(std::uint8_t byte);

// A printable ASCII stand-in for the glyph, for terminals without UTF-8.
char ascii_glyph_of(std::uint8_t byte);

// The upper-case form of a byte: a-z and the accented lower-case letters; others unchanged.
std::uint8_t upper_case_byte(std::uint8_t byte);

// a-z in upper case, every other byte unchanged: for names, which compare in ASCII only.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The byte whose character is the code point, if code page 850 has one.
std::optional<std::uint8_t> cp850_byte_of(char32_t code_point);

// Host text (UTF-8) to code page 850; characters without a byte become `replacement`.
// Invalid UTF-8 sequences count as one such character per byte.
std::string cp850_from_utf8(std::string_view utf8, char replacement = '?');

// Code page 850 bytes to UTF-8, each byte as its character (0x01-0x1F and 0x7F as their
// symbols, 0x00 as a blank). cp850_from_utf8 maps every character but 0x00's back to its byte.
std::string utf8_from_cp850(std::string_view cp850);

// One UTF-8 character at the start of `text`: its code point and length in bytes. Length 0
// when the bytes are no valid character; `unfinished` when `text` ends inside a character
// that is valid so far.
struct Utf8Character {
  char32_t code_point = 0;
  std::size_t length = 0;
  bool unfinished = false;
};
Utf8Character decode_utf8(std::string_view text);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace forms
