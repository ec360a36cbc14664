#include "forms/core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "forms/core/cp850.h"
#include "forms/core/errors.h"

namespace forms {
namespace {

constexpr int kSignificantDigits = 7;

// Texts are built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + temporary.
std::string signed_text(bool negative, std::string_view digits) {
  std::string text(1, negative ? '-' : ' ');
  text += digits;
  return text;
}

std::string digits_in_base(std::uint64_t value, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.push_back(kDigits[value % base]);
    value /= base;
  } while (value != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// A float's significant digits (no leading or trailing zeros) and the power of ten of the
// first one, so that the value is d.ddd x 10^exponent.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// Every float has a finite decimal expansion of at most 112 significant digits; asking for
// more than that yields the exact value, which the half-up rounding below needs.
DecimalDigits exact_digits(float magnitude) {
  char buffer[160];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(magnitude),
                                    std::chars_format::scientific, 120);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  DecimalDigits out;
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), out.exponent);
  return out;
}

DecimalDigits rounded_half_up(DecimalDigits value) {
  if (value.digits.size() > kSignificantDigits) {
    const bool round_up = value.digits[kSignificantDigits] >= '5';
    value.digits.resize(kSignificantDigits);
    if (round_up) {
      int i = kSignificantDigits - 1;
      while (i >= 0 && value.digits[static_cast<std::size_t>(i)] == '9') {
        value.digits[static_cast<std::size_t>(i)] = '0';
        --i;
      }
      if (i < 0) {
        value.digits.insert(value.digits.begin(), '1');
        value.digits.pop_back();
        ++value.exponent;
      } else {
        ++value.digits[static_cast<std::size_t>(i)];
      }
    }
  }
  while (value.digits.size() > 1 && value.digits.back() == '0') value.digits.pop_back();
  return value;
}

// Plain notation counts integer digits and fraction digits (leading zeros included).
bool fits_plain(const DecimalDigits& value) {
  const int count = static_cast<int>(value.digits.size());
  const int plain_digits = value.exponent >= 0 ? std::max(value.exponent + 1, count)
                                               : -value.exponent - 1 + count;
  return plain_digits <= kSignificantDigits;
}

std::string plain_text(const DecimalDigits& value) {
  if (value.exponent < 0) {
    std::string text(static_cast<std::size_t>(-value.exponent), '0');
    text[0] = '.';
    return text += value.digits;
  }
  const auto integer_digits = static_cast<std::size_t>(value.exponent) + 1;
  if (value.digits.size() <= integer_digits) {
    return value.digits + std::string(integer_digits - value.digits.size(), '0');
  }
  std::string text = value.digits;
  return text.insert(integer_digits, 1, '.');
}

std::string exponent_text(const DecimalDigits& value) {
  std::string text = value.digits.substr(0, 1);
  if (value.digits.size() > 1) (text += '.') += std::string_view(value.digits).substr(1);
  text += value.exponent < 0 ? "E-" : "E+";
  std::string power = digits_in_base(static_cast<std::uint64_t>(std::abs(value.exponent)), 10);
  if (power.size() < 2) power.insert(power.begin(), '0');
  return text + power;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t skip_digits(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

// The exponent's digits, saturated well beyond any double's range.
int saturated_exponent(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = std::min(value * 10 + (c - '0'), 99999);
  return value;
}

int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "&H1F" and "&O17" (or "&17"): the digits as an unsigned number; one that fits in 32 bits
// reads as two's complement, so that hex_text and octal_text read back to their value.
double prefixed_number(std::string_view text) {
  int base = 8;
  std::size_t at = 1;
  if (at < text.size() && (text[at] == 'H' || text[at] == 'h')) base = 16;
  if (at < text.size() && std::string_view("HhOo").find(text[at]) != std::string_view::npos) ++at;
  double value = 0;
  for (; at < text.size(); ++at) {
    const int digit = digit_value(text[at]);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  if (value <= 0xFFFFFFFF) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return value;
}

// The order of magnitude of the first non-zero mantissa digit: 0 for 1-9, -1 for .1-.9.
int leading_power(std::string_view integer_digits, std::string_view fraction_digits) {
  const std::size_t first = integer_digits.find_first_not_of('0');
  if (first != std::string_view::npos) return static_cast<int>(integer_digits.size() - first) - 1;
  const std::size_t in_fraction = fraction_digits.find_first_not_of('0');
  return in_fraction == std::string_view::npos ? 0 : -static_cast<int>(in_fraction) - 1;
}

void require(bool condition) {
  if (!condition) raise_error(kIllegalFunctionCall);
}

std::size_t clamped_size(std::int64_t count) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count),
                                                          std::numeric_limits<std::size_t>::max()));
}

}  // namespace

std::string decimal_text(std::int64_t value) {
  // Negating in unsigned arithmetic keeps the lowest 64-bit value representable.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return signed_text(value < 0, digits_in_base(magnitude, 10));
}

std::string decimal_text(float value) {
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return signed_text(value < 0, "Inf");
  if (value == 0) return " 0";
  const DecimalDigits digits = rounded_half_up(exact_digits(std::fabs(value)));
  return signed_text(value < 0, fits_plain(digits) ? plain_text(digits) : exponent_text(digits));
}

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
  if (!fraction_digits.empty()) (normal += '.') += fraction_digits;
  (normal += 'e') += std::to_string(exponent);
  double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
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
  if (fraction > 0.5 || (fraction == 0.5 && odd)) whole += 1;
  // 2^63 is exactly representable; every double below it converts without overflow.
  require(whole >= -0x1p63 && whole < 0x1p63);
  return static_cast<std::int64_t>(whole);
}

int char_code(std::string_view text) {
  require(!text.empty());
  return static_cast<unsigned char>(text[0]);
}

std::string char_of_code(int code) {
  require(code >= 0 && code <= 255);
  return std::string(1, static_cast<char>(code));
}

std::string substring(std::string_view text, std::int64_t start, std::int64_t length) {
  require(start >= 1 && length >= 0);
  const std::size_t offset = clamped_size(start - 1);
  if (offset >= text.size()) return {};
  return std::string(text.substr(offset, clamped_size(length)));
}

std::string substring(std::string_view text, std::int64_t start) {
  return substring(text, start, std::numeric_limits<std::int64_t>::max());
}

std::string left_part(std::string_view text, std::int64_t count) {
  require(count >= 0);
  return std::string(text.substr(0, clamped_size(count)));
}

std::string right_part(std::string_view text, std::int64_t count) {
  require(count >= 0);
  const std::size_t kept = std::min(text.size(), clamped_size(count));
  return std::string(text.substr(text.size() - kept));
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c)));
  return out;
}

std::string trim_leading_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trim_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim_blanks(std::string_view text) { return trim_leading_blanks(trim_trailing_blanks(text)); }

std::int64_t find_text(std::string_view haystack, std::string_view needle, std::int64_t start) {
  require(start >= 1);
  const std::size_t offset = clamped_size(start - 1);
  if (offset >= haystack.size()) return 0;
  const std::size_t found = haystack.find(needle, offset);
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

int compare_text(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (difference != 0) return difference;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::uint8_t one_byte_field(std::string_view text) {
  return text.empty() ? std::uint8_t{' '} : static_cast<std::uint8_t>(text[0]);
}

}  // namespace forms
