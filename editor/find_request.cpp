#include "editor/find_request.h"

#include "forms/core/hex_pairs.h"

namespace korvex {

std::optional<std::string> pattern_bytes(const FindRequest& request) {
  if (request.hex) return forms::bytes_of_hex_pairs(request.text, " ");
  if (request.text.empty()) return std::nullopt;
  return request.text;
}

}  // namespace korvex
