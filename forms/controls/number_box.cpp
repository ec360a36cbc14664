/*
 * Screens characters one at a time before TextBox sees them, so pasted ones are held to the same
 * rule as typed ones. Text put in with set_text skips the screening, so value() can still find no
 * number.
 */
#include "forms/controls/number_box.h"

#include "forms/controls/app.h"
#include "forms/core/text.h"

namespace forms {
namespace {

bool may_be_in_a_number(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  return hex_digit_value(c) >= 0 || c == 'x' || c == 'X' || c == 'h' || c == 'H';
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
    // The refused key counts as used, so the form does not act on it too.
    return true;
  }
  return TextBox::handle_key(event);
}

}  // namespace forms
