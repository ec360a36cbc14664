#include "editor/find_request.h"

#include "forms/core/text.h"

namespace korvex {

namespace {

// The pairs of `text`, blanks between them allowed; with `wildcards`, "??" is a pair that
// matches any byte (its byte is 0). nullopt when a pair is broken, cut short or missing.
std::optional<BytePattern> hex_pattern(const std::string& text, bool wildcards) {
  BytePattern pattern;
  bool any_seen = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    if (i + 1 >= text.size()) return std::nullopt;
    const bool any = wildcards && text[i] == '?' && text[i + 1] == '?';
    const int high = forms::hex_digit_value(text[i]);
    const int low = forms::hex_digit_value(text[i + 1]);
    if (!any && (high < 0 || low < 0)) return std::nullopt;
    pattern.bytes.push_back(any ? '\0' : static_cast<char>(high * 16 + low));
    pattern.any.push_back(any);
    any_seen = any_seen || any;
    i += 2;
  }
  if (pattern.bytes.empty()) return std::nullopt;
  if (!any_seen) pattern.any.clear();
  return pattern;
}

}  // namespace

std::optional<std::string> pattern_bytes(const FindRequest& request) {
  if (request.hex) {
    const std::optional<BytePattern> pattern = hex_pattern(request.text, false);
    if (!pattern) return std::nullopt;
    return pattern->bytes;
  }
  if (request.text.empty()) return std::nullopt;
  return request.text;
}

std::optional<BytePattern> search_pattern(const FindRequest& request) {
  if (request.hex) return hex_pattern(request.text, true);
  if (request.text.empty()) return std::nullopt;
  return BytePattern{request.text, request.match_case, {}};
}

}  // namespace korvex
