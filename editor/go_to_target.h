#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What a text typed into the Go To box names.
namespace korvex {

// The position `text` names in a file of `size` bytes, with the caret on position `from`:
// a whole number (decimal, 0x9C4 or 9C4h, as parse_whole_number reads it) is the position
// itself, "+n" and "-n" count from `from`, "end" is the last byte and "end-n" counts back
// from it ("end" in any case, blanks around the parts allowed). nullopt when the text
// reads as none of these or the result lies outside 1 to `size`.
std::optional<std::int64_t> go_to_target(std::string_view text, std::int64_t from, std::int64_t size);

}  // namespace korvex
