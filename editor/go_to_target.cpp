#include "editor/go_to_target.h"

#include "forms/core/text.h"

namespace korvex {

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// `base` moved on by `distance` (back when `back`), as long as it stays within 1 to `size`;
// the checks come before the sum, so that no distance overflows.
std::optional<std::int64_t> moved(std::int64_t base, std::uint64_t distance, bool back, std::int64_t size) {
  if (base < 1 || base > size) return std::nullopt;
  if (back) {
    if (distance >= static_cast<std::uint64_t>(base)) return std::nullopt;
    return base - static_cast<std::int64_t>(distance);
  }
  if (distance > static_cast<std::uint64_t>(size - base)) return std::nullopt;
  return base + static_cast<std::int64_t>(distance);
}

// "+n" or "-n" after its base: the sign and the number.
std::optional<std::int64_t> counted_from(std::int64_t base, std::string_view rest, std::int64_t size) {
  if (rest.empty() || (rest.front() != '+' && rest.front() != '-')) return std::nullopt;
  const std::optional<std::uint64_t> distance = forms::parse_whole_number(rest.substr(1));
  if (!distance) return std::nullopt;
  return moved(base, *distance, rest.front() == '-', size);
}

}  // namespace

std::optional<std::int64_t> go_to_target(std::string_view text, std::int64_t from, std::int64_t size) {
  constexpr std::string_view kEnd = "END";
  if (size < 1) return std::nullopt;
  text = trimmed(text);
  if (forms::ascii_upper_case(text.substr(0, kEnd.size())) == kEnd) {
    const std::string_view rest = trimmed(text.substr(kEnd.size()));
    if (rest.empty()) return size;
    if (rest.front() != '-') return std::nullopt;
    return counted_from(size, rest, size);
  }
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) return counted_from(from, text, size);
  const std::optional<std::uint64_t> position = forms::parse_whole_number(text);
  if (!position || *position < 1 || *position > static_cast<std::uint64_t>(size)) return std::nullopt;
  return static_cast<std::int64_t>(*position);
}

}  // namespace korvex
