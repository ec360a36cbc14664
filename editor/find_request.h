#pragma once

#include <optional>
#include <string>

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

}  // namespace korvex
