#pragma once

#include <cstdint>
#include <optional>

// Going to a position as Go To does, for the boxes and keys beside the Go To box.
namespace korvex {

class KorvexForm;

// Puts the caret on `position` as Go To does, with Go To's messages: no file loaded, an
// empty file, or a position (nullopt: no number) outside 1 to the size recorded at the last
// load; and its question before a load drops edits. The position the caret left is
// remembered for Alt+Left.
void go_to_position(KorvexForm& window, std::optional<std::uint64_t> position);

}  // namespace korvex
