/*
 * Converts between numbers and text, and cuts, searches and changes the case of byte strings. One
 * digit writer serves the decimal, hexadecimal and octal texts, while reading is split:
 * parse_whole_number() is strict and takes the whole text or nothing, text_to_number() takes what
 * it can from the front. The latter finds the parts of the number by hand and leaves the exact
 * conversion to from_chars. Arguments out of range go through require(), whereas malformed whole
 * numbers and hex pairs come back as nullopt. No state is kept between calls.
 */
#include "forms/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "forms/core/cp850.h"
#include "forms/core/errors.h"

namespace forms {
namespace {

// Texts are built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
std::string signed_text(bool negative, std::string_view digits) {
  std::string text(1, negative ? '-' : ' ');
  text += digits;
  return text;
}

// Upper-case digits of an unsigned number in base 8, 10 or 16.
std::string digits_in_base(std::uint64_t value, int base) {
  // The longest result is the 22 octal digits of a 64-bit value, so to_chars has room and its
  // error code need not be read.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  std::string digits(buffer, result.ptr);
  // to_chars writes the digits above 9 as lower-case letters.
  for (char& c : digits) c = static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c)));
  return digits;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// The exponent's digits, saturated well beyond any double's range.
int saturated_exponent(std::string_view digits) {
  int value = 0;
  // Clamping after each digit keeps the product within int: it is at most 99999 * 10 + 9 = 999999.
  for (char c : digits) value = std::min(value * 10 + (c - '0'), 99999);
  return value;
}

std::optional<std::uint64_t> digits_value(std::string_view digits, int base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit_value(c);
    if (digit < 0 || digit >= base) return std::nullopt;
    const auto d = static_cast<unsigned>(digit);
    const auto b = static_cast<unsigned>(base);
    // Tests before multiplying whether the next digit would pass 64 bits. In base 10,
    // 1844674407370955161 can still take a 5, which gives the largest value, but not a 6.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / b) return std::nullopt;
    value = value * b + d;
  }
  return value;
}

// "&H1F" and "&O17" (or "&17"): the digits as an unsigned number; one that fits in 32 bits
// reads as two's complement, so that hex_text and octal_text read back to their value.
double prefixed_number(std::string_view text) {
  int base = 8;
  std::size_t at = 1;
  // The base is settled before the letter is skipped. Without a letter it stays octal, so "&17"
  // reads as 15.
  if (at < text.size() && (text[at] == 'H' || text[at] == 'h')) base = 16;
  if (at < text.size() && std::string_view("HhOo").find(text[at]) != std::string_view::npos) ++at;
  // Collected in a double, a long run of digits loses precision instead of wrapping round.
  double value = 0;
  for (; at < text.size(); ++at) {
    const int digit = hex_digit_value(text[at]);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  // "&HFFFFFFFF" collects 4294967295 and becomes -1, while "&H100000000" stays 4294967296. The
  // range test also keeps the conversion to 32 bits well defined.
  if (value <= 0xFFFFFFFF) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return value;
}

// The order of magnitude of the first non-zero mantissa digit: 0 for 1-9, -1 for .1-.9.
int leading_power(std::string_view integer_digits, std::string_view fraction_digits) {
  const std::size_t first = integer_digits.find_first_not_of('0');
  // For "0012" the first non-zero digit is at index 2 of 4, so the power is 4 - 2 - 1 = 1.
  if (first != std::string_view::npos) return static_cast<int>(integer_digits.size() - first) - 1;
  const std::size_t in_fraction = fraction_digits.find_first_not_of('0');
  // For ".005" the 5 is at index 2, which gives -3. A mantissa of zeros alone counts as power 0.
  return in_fraction == std::string_view::npos ? 0 : -static_cast<int>(in_fraction) - 1;
}

void require(bool condition) {
  if (!condition) raise_error(kIllegalFunctionCall);
}

// The count must not be negative, as it would turn into a huge unsigned one; callers check that
// first. Where size_t is narrower than 64 bits, a large count is cut to its maximum instead of
// losing its upper bits.
std::size_t clamped_size(std::int64_t count) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count),
                                                          std::numeric_limits<std::size_t>::max()));
}

}  // namespace

int hex_digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> bytes_of_hex_pairs(std::string_view text, std::string_view separators) {
  std::string bytes;
  int high = -1;  // the first digit of a pair, waiting for its second
  for (const char c : text) {
    if (high < 0 && separators.find(c) != std::string_view::npos) continue;
    const int digit = hex_digit_value(c);
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      // For "4D" the waiting 4 and the 13 make 4 * 16 + 13 = 77.
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // The prefix is tested before the suffix, so "0x1h" fails at the "h". A bare "0x" is too short
  // for this branch and fails as a decimal number at the "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return digits_value(text.substr(2), 16);
  if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    return digits_value(text.substr(0, text.size() - 1), 16);
  }
  return digits_value(text, 10);
}

std::string decimal_text(std::int64_t value) {
  // Negating in unsigned arithmetic keeps the lowest 64-bit value representable.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return signed_text(value < 0, digits_in_base(magnitude, 10));
}

// Going through 32 unsigned bits first keeps -1 at eight digits; widening it directly to 64 bits
// would extend the sign and give sixteen.
std::string hex_text(std::int32_t value) { return digits_in_base(static_cast<std::uint32_t>(value), 16); }

std::string octal_text(std::int32_t value) { return digits_in_base(static_cast<std::uint32_t>(value), 8); }

double text_to_number(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return 0;
  text.remove_prefix(start);
  if (text[0] == '&') return prefixed_number(text);

  std::size_t at = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') ++at;
  const std::size_t integer_end = skip_digits(text, at);
  const std::string_view integer_digits = text.substr(at, integer_end - at);
  std::string_view fraction_digits;
  at = integer_end;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction_end = skip_digits(text, at + 1);
    fraction_digits = text.substr(at + 1, fraction_end - at - 1);
    at = fraction_end;
  }
  // A lone sign or point ends here, before any exponent is looked at, so ".E5" is 0.
  if (integer_digits.empty() && fraction_digits.empty()) return 0;

  int exponent = 0;
  if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
    std::size_t digits_at = at + 1;
    const bool negative_exponent = digits_at < text.size() && text[digits_at] == '-';
    if (digits_at < text.size() && (text[digits_at] == '-' || text[digits_at] == '+')) ++digits_at;
    const std::size_t exponent_end = skip_digits(text, digits_at);
    // An "E" without digits is not part of the number.
    if (exponent_end > digits_at) {
      exponent = saturated_exponent(text.substr(digits_at, exponent_end - digits_at));
      if (negative_exponent) exponent = -exponent;
    }
  }

  // from_chars reads a fixed form regardless of the locale; the sign is put back afterwards.
  std::string normal(integer_digits.empty() ? "0" : integer_digits);
  // Puts the parts into the form from_chars accepts, which knows neither a "D" exponent nor a
  // leading plus: "+.5D3" becomes "0.5e3".
  if (!fraction_digits.empty()) (normal += '.') += fraction_digits;
  (normal += 'e') += std::to_string(exponent);
  double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  // The error does not tell too large from too small, so the order of magnitude decides: "1E400"
  // gives 0 + 400 and infinity, "1E-400" gives 0 - 400 and zero.
  if (result.ec == std::errc::result_out_of_range) {
    value = leading_power(integer_digits, fraction_digits) + exponent >= 0
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  }
  return negative ? -value : value;
}

std::int64_t round_to_whole(double value) {
  require(std::isfinite(value));
  double whole = std::floor(value);
  const double fraction = value - whole;  // exact for every finite double
  // Halves go to the even neighbour; halving a whole number is exact, so it is odd exactly
  // when its half is not whole (and this needs no maths library).
  const bool odd = whole / 2 != std::floor(whole / 2);
  // 2.5 has the even floor 2 and stays there, 3.5 goes up from 3 to 4, and -2.5 goes up from its
  // floor -3 to -2.
  if (fraction > 0.5 || (fraction == 0.5 && odd)) whole += 1;
  // 2^63 is exactly representable; every double below it converts without overflow.
  require(whole >= -0x1p63 && whole < 0x1p63);
  return static_cast<std::int64_t>(whole);
}

int char_code(std::string_view text) {
  require(!text.empty());
  // The unsigned step keeps bytes from 0x80 up at 128 to 255 where char is signed.
  return static_cast<unsigned char>(text[0]);
}

std::string substring(std::string_view text, std::int64_t start, std::int64_t length) {
  require(start >= 1 && length >= 0);
  const std::size_t offset = clamped_size(start - 1);
  if (offset >= text.size()) return {};
  // substr() stops at the end of the text, so the form without a length can simply pass the
  // largest 64-bit number.
  return std::string(text.substr(offset, clamped_size(length)));
}

std::string substring(std::string_view text, std::int64_t start) {
  return substring(text, start, std::numeric_limits<std::int64_t>::max());
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c)));
  return out;
}

std::string ascii_upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

std::vector<std::string_view> split_text(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t end = text.find_first_of(separators); end != std::string_view::npos;
       end = text.find_first_of(separators, start)) {
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Adds what follows the last separator, or the whole text when there was none. After a trailing
  // separator start equals the size, which substr() accepts and answers with an empty part.
  parts.push_back(text.substr(start));
  return parts;
}

std::string trim_leading_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trim_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// The inner result is a temporary that lives until the outer call has made its own copy.
std::string trim_blanks(std::string_view text) { return trim_leading_blanks(trim_trailing_blanks(text)); }

std::int64_t find_text(std::string_view haystack, std::string_view needle, std::int64_t start) {
  require(start >= 1);
  const std::size_t offset = clamped_size(start - 1);
  // find() would report an empty needle even at the very end of the text; this test makes that
  // case 0, and so also any search in an empty haystack.
  if (offset >= haystack.size()) return 0;
  const std::size_t found = haystack.find(needle, offset);
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

std::uint8_t one_byte_field(std::string_view text) {
  return text.empty() ? std::uint8_t{' '} : static_cast<std::uint8_t>(text[0]);
}

}  // namespace forms
