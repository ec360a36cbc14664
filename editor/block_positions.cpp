#include "editor/block_positions.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "editor/korvex_form.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

// A figure's decimal text read exactly (the figures reach 19 digits, past a double's
// exact whole numbers); `otherwise` when it holds no whole number.
std::uint64_t exact_figure(const forms::Label& label, std::uint64_t otherwise) {
  const std::string digits = forms::trim_blanks(label.caption());
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return otherwise;
  return value;
}

}  // namespace

void tell_block_positions(KorvexForm& window) {
  window.text1->set_hex_positions(exact_figure(*window.start_byte, 1), exact_figure(*window.file_size, 0));
}

}  // namespace korvex
