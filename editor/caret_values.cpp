/*
 * Turns the bytes at a position into display texts. caret_values() walks the table of kinds and
 * asks value_text() for each kind in both byte orders; that gathers the bits with
 * unsigned_value(), then prints them as unsigned, signed or float. Nothing is kept between calls.
 */
#include "editor/caret_values.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/core/text.h"

namespace korvex {

namespace {

struct KindInfo {
  std::string_view name;
  std::size_t width;  // bytes
  enum class Form : std::uint8_t { kUnsigned, kSigned, kFloat } form;
};

// Row k of the result takes its name and width from entry k here, so the order has to stay that of
// ValueKind, and a new kind changes the enum, kValueKinds and this table together.
constexpr std::array<KindInfo, kValueKinds> kKinds = {{
    {"8-bit unsigned", 1, KindInfo::Form::kUnsigned},
    {"8-bit signed", 1, KindInfo::Form::kSigned},
    {"16-bit unsigned", 2, KindInfo::Form::kUnsigned},
    {"16-bit signed", 2, KindInfo::Form::kSigned},
    {"32-bit unsigned", 4, KindInfo::Form::kUnsigned},
    {"32-bit signed", 4, KindInfo::Form::kSigned},
    {"64-bit unsigned", 8, KindInfo::Form::kUnsigned},
    {"64-bit signed", 8, KindInfo::Form::kSigned},
    {"32-bit float", 4, KindInfo::Form::kFloat},
    {"64-bit float", 8, KindInfo::Form::kFloat},
}};

// The bits as a two's complement number of `width` bytes.
std::int64_t signed_of(std::uint64_t bits, std::size_t width) {
  // The narrowing cast drops the higher bits and the widening return extends the sign: 0xFF of
  // width 1 gives -1, of width 2 it gives 255.
  switch (width) {
    case 1: return static_cast<std::int8_t>(bits);
    case 2: return static_cast<std::int16_t>(bits);
    case 4: return static_cast<std::int32_t>(bits);
    default: return static_cast<std::int64_t>(bits);
  }
}

// The shortest decimal text that reads back as the same float ("inf", "-inf", "nan" as
// such). Through the C library: the run time's shortest-form tables would add a sixth to
// the program's size.
std::string float_text(double value, bool single) {
  std::array<char, 32> text{};
  // Tries ever more digits until the text reads back equal; 17 are enough for any finite double. A
  // 32-bit 0.1 stops at "0.1" because it is compared as a float; compared as a double it would run
  // on to more digits.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text.data(), text.size(), "%.*g", digits, value);
    // More digits change nothing for an infinity or a NaN, and a NaN never compares equal to
    // itself.
    if (!std::isfinite(value)) break;
    const bool same = single ? std::strtof(text.data(), nullptr) == static_cast<float>(value)
                             : std::strtod(text.data(), nullptr) == value;
    if (same) break;
  }
  return text.data();
}

std::string float_of(std::uint64_t bits, std::size_t width) {
  if (width == 4) return float_text(std::bit_cast<float>(static_cast<std::uint32_t>(bits)), true);
  return float_text(std::bit_cast<double>(bits), false);
}

std::string value_text(const KindInfo& kind, std::string_view bytes, bool little_endian) {
  const std::optional<std::uint64_t> bits = unsigned_value(bytes, kind.width, little_endian);
  // Too few bytes for this width leave the text empty, while narrower kinds still get theirs.
  if (!bits) return "";
  switch (kind.form) {
    case KindInfo::Form::kUnsigned: return std::to_string(*bits);
    case KindInfo::Form::kSigned: return std::to_string(signed_of(*bits, kind.width));
    case KindInfo::Form::kFloat: return float_of(*bits, kind.width);
  }
  return "";
}

std::string binary_text(std::string_view bytes) {
  if (bytes.empty()) return "";
  const auto byte = static_cast<unsigned char>(bytes.front());
  std::string bits;
  // Highest bit first: 0x05 becomes "00000101".
  for (int bit = 7; bit >= 0; --bit) bits.push_back(((byte >> bit) & 1U) != 0 ? '1' : '0');
  return bits;
}

std::string position_text(std::int64_t position) {
  // Sixteen hex digits and a sign fit, so the conversion cannot run out of room. to_chars writes
  // no terminator, which is why the text is cut at written.ptr.
  std::array<char, 20> hex{};
  const auto written = std::to_chars(hex.data(), hex.data() + hex.size(), position, 16);
  std::string digits = forms::ascii_upper_case({hex.data(), written.ptr});
  return std::to_string(position) + " = 0x" + digits;
}

}  // namespace

std::optional<std::uint64_t> unsigned_value(std::string_view bytes, std::size_t width, bool little_endian) {
  if (bytes.size() < width) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // Takes the most significant byte first in either order. E9 03 read as two bytes gives 0x03E9
    // = 1001 little-endian and 0xE903 = 59651 big-endian.
    const std::size_t at = little_endian ? width - 1 - i : i;
    value = value << 8U | static_cast<unsigned char>(bytes[at]);
  }
  return value;
}

CaretValues caret_values(std::int64_t position, std::string_view bytes) {
  CaretValues values;
  values.position = position_text(position);
  values.binary = binary_text(bytes);
  for (std::size_t k = 0; k < kValueKinds; ++k) {
    values.rows[k] = {kKinds[k].name, value_text(kKinds[k], bytes, true), value_text(kKinds[k], bytes, false)};
  }
  return values;
}

}  // namespace korvex
