#pragma once

#include <optional>
#include <string>

#include "editor/byte_pattern.h"

// What the Find box asks for, and the bytes it stands for.
namespace korvex {

struct FindRequest {
  std::string text;         // as typed: code page 850 text, or hexadecimal byte pairs
  bool hex = false;         // the text is byte pairs such as "4D 5A 90 00"
  bool match_case = false;  // text only: letters match only in the case typed
  bool operator==(const FindRequest&) const = default;
};

// The bytes to find: the text itself, or the bytes of its hexadecimal pairs (blanks
// between them allowed). nullopt when there is nothing to find or a pair is not hex.
std::optional<std::string> pattern_bytes(const FindRequest& request);

// What to search for: the text, matched in the case typed or in either case, or the bytes of
// its pairs, where a pair "??" matches any byte. nullopt when there is nothing to find or a
// pair is neither hex nor "??".
std::optional<BytePattern> search_pattern(const FindRequest& request);

}  // namespace korvex
