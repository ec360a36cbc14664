#include "forms/controls/number_box.h"

#include <limits>

#include "forms/controls/app.h"

namespace forms {
namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool may_be_in_a_number(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  return digit_value(c) < 16 || c == 'x' || c == 'X' || c == 'h' || c == 'H';
}

std::optional<std::uint64_t> digits_value(std::string_view digits, unsigned base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = static_cast<unsigned>(digit_value(c));
    if (digit >= base) return std::nullopt;
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

}  // namespace

NumberBox::NumberBox(std::string name) : TextBox(std::move(name)) {}

std::optional<std::uint64_t> NumberBox::value() const { return parse_whole_number(text()); }

bool NumberBox::handle_key(const Event& event) {
  const bool typed = event.type == Event::Type::kKey && event.key == Key::kCharacter &&
                     (event.modifiers & (kCtrl | kAlt)) == 0;
  const bool also = also_accepted_.find(static_cast<char>(event.byte)) != std::string::npos;
  if (typed && !may_be_in_a_number(event.byte) && !also) {
    if (form() != nullptr) form()->app().beep();
    return true;
  }
  return TextBox::handle_key(event);
}

std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return digits_value(text.substr(2), 16);
  if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
    return digits_value(text.substr(0, text.size() - 1), 16);
  }
  return digits_value(text, 10);
}

}  // namespace forms
