#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The run time's text and number conversions. Texts are code page 850 bytes; positions in
// texts count from 1. Each function raises RuntimeError(kIllegalFunctionCall) where noted.
namespace forms {

// Decimal text of a whole number: a blank when not negative, else "-", then the digits
// without leading zeros (" 0", "-5", " 1000").
std::string decimal_text(std::int64_t value);

// Upper-case hexadecimal and octal digits of a 32-bit number, no leading zeros, "0" for 0;
// a negative value shows its two's-complement bits ("FFFFFFFF").
std::string hex_text(std::int32_t value);
std::string octal_text(std::int32_t value);

// The number at the start of a text: leading blanks, tabs and line feeds are skipped, an
// optional sign, digits, a point and an exponent (E or D) are read, and reading stops at the
// first unusable character. 0 when nothing numeric is there; infinity past a double's range.
// "&H1F" and "&O17" read hexadecimal and octal, 32-bit values as two's complement.
double text_to_number(std::string_view text);

// The value of a hexadecimal digit: 0-15 for 0-9, a-f and A-F; -1 for any other character.
int hex_digit_value(char c);

// The bytes of a text of digit pairs ("4D 5A 90 00", "4d5a9000"); any byte of `separators`
// may stand between two pairs. nullopt when a pair is broken or cut short, another byte
// occurs, or no pair is there at all.
std::optional<std::string> bytes_of_hex_pairs(std::string_view text, std::string_view separators);

// "1234", "0x9C4", "9c4h" and the like (blanks around it ignored); nullopt for anything
// else: empty, a stray character, a hexadecimal number without its mark, more than 64 bits.
std::optional<std::uint64_t> parse_whole_number(std::string_view text);

// The nearest whole number, halves to even; error 5 when it is not finite or does not fit
// in 64 bits.
std::int64_t round_to_whole(double value);

// Code (0-255) of the first character; error 5 for an empty text.
int char_code(std::string_view text);

// Up to `length` characters from 1-based `start`; the rest of the text without a length.
// Error 5 when start < 1 or length < 0; empty when start lies past the end.
std::string substring(std::string_view text, std::int64_t start, std::int64_t length);
std::string substring(std::string_view text, std::int64_t start);

// a-z and the accented lower-case letters of code page 850 in upper case.
std::string upper_case(std::string_view text);

// a-z in upper case, every other byte (the accented letters too) unchanged.
std::string ascii_upper_case(std::string_view text);

// The parts of `text` between separators (any byte of `separators`), empty ones included:
// "A;;B" is "A", "", "B" and "" is one empty part. The parts are views into `text`.
std::vector<std::string_view> split_text(std::string_view text, std::string_view separators);

// The text without blanks (byte 0x20 only) at its start, its end, or both.
std::string trim_leading_blanks(std::string_view text);
std::string trim_trailing_blanks(std::string_view text);
std::string trim_blanks(std::string_view text);

// 1-based position of `needle` in `haystack` searching from `start`, 0 when absent or
// when start lies past the end. An empty needle is found at `start` (within the text).
// Error 5 when start < 1.
std::int64_t find_text(std::string_view haystack, std::string_view needle, std::int64_t start = 1);

// The byte a one-byte field takes from a text: its first byte, a blank when it is empty.
std::uint8_t one_byte_field(std::string_view text);

}  // namespace forms
