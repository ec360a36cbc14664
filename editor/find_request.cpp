#include "editor/find_request.h"

namespace korvex {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> hex_bytes(const std::string& text) {
  std::string bytes;
  int high = -1;  // the first digit of a pair, waiting for its second
  for (const char c : text) {
    if (c == ' ' && high < 0) continue;
    const int digit = hex_digit(c);
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0 || bytes.empty()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> pattern_bytes(const FindRequest& request) {
  if (request.hex) return hex_bytes(request.text);
  if (request.text.empty()) return std::nullopt;
  return request.text;
}

}  // namespace korvex
