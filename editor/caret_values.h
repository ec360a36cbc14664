#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the bytes from the caret on read as: whole numbers of 8 to 64 bits, unsigned and
// signed, and IEEE floats of 32 and 64 bits, each in both byte orders, as decimal text.
namespace korvex {

// The kinds of value in the order the values box shows them.
enum class ValueKind : std::uint8_t { kU8, kS8, kU16, kS16, kU32, kS32, kU64, kS64, kF32, kF64 };
inline constexpr std::size_t kValueKinds = 10;

struct ValueRow {
  std::string_view name;  // "16-bit unsigned"
  std::string little;     // little-endian; empty when the bytes run out first
  std::string big;        // big-endian; empty as well
};

struct CaretValues {
  std::string position;  // "1001 = 0x3E9"
  std::string binary;    // the byte at the caret as eight bits, "00000001"; empty when none
  std::array<ValueRow, kValueKinds> rows;
};

// The readings of `bytes`, the bytes from 1-based file position `position` on (the first
// eight are used; fewer where the file ends sooner): a value that needs more bytes than
// there are is left empty.
CaretValues caret_values(std::int64_t position, std::string_view bytes);

// The unsigned number of the first `width` bytes (1, 2, 4 or 8) in either order; nullopt
// when `bytes` holds fewer.
std::optional<std::uint64_t> unsigned_value(std::string_view bytes, std::size_t width, bool little_endian);

}  // namespace korvex
