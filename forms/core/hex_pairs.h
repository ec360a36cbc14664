#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bytes written as hexadecimal digits, two to a byte: typed into a hex view, pasted, or
// given to Find.
namespace forms {

// The value of a hexadecimal digit (0-9, a-f, A-F), -1 for any other byte.
int hex_digit_value(std::uint8_t byte);

// The bytes of a text of digit pairs ("4D 5A 90 00", "4d5a9000"); any byte of `separators`
// may stand between two pairs. nullopt when a pair is broken or cut short, another byte
// occurs, or no pair is there at all.
std::optional<std::string> bytes_of_hex_pairs(std::string_view text, std::string_view separators);

}  // namespace forms
