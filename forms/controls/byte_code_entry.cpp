/*
 * Collects the keys after Ctrl+V into one byte, one feed() call per key. started_ tells that an
 * entry is open and code_ holds the characters accepted so far; cancel() resets both on completion
 * as well as on refusal.
 */
#include "forms/controls/byte_code_entry.h"

#include "forms/core/text.h"

namespace forms {
namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ctrl_v(const Event& event) {
  return event.type == Event::Type::kKey && event.key == Key::kCharacter && event.modifiers == kCtrl &&
         (event.byte == 'V' || event.byte == 'v');
}

}  // namespace

ByteCodeEntry::Outcome ByteCodeEntry::feed(const Event& event) {
  if (!started_) {
    if (!is_ctrl_v(event)) return {};
    started_ = true;
    code_.clear();
    return {Outcome::Kind::kHeld, 0};
  }
  const bool plain_character = event.type == Event::Type::kKey && event.key == Key::kCharacter && event.modifiers == 0;
  // A second Ctrl+V lands here too: it ends the entry rather than starting a new one.
  if (!plain_character) return refused();
  const char c = static_cast<char>(event.byte);
  const bool hexadecimal = !code_.empty() && code_.front() == 'x';
  // Stored in lower case, so the test for hexadecimal needs one letter only.
  if (code_.empty() && (c == 'x' || c == 'X')) return held('x');
  if (hexadecimal ? hex_digit_value(c) < 0 : !is_decimal_digit(c)) return refused();
  code_ += c;
  // Both forms are complete at three characters: "065" gives 0 * 100 + 6 * 10 + 5 = 65, and "x1B"
  // gives 1 * 16 + 11 = 27.
  int value = 0;
  if (hexadecimal) {
    if (code_.size() < 3) return {Outcome::Kind::kHeld, 0};
    value = hex_digit_value(code_[1]) * 16 + hex_digit_value(code_[2]);
  } else {
    if (code_.size() < 3) return {Outcome::Kind::kHeld, 0};
    value = (code_[0] - '0') * 100 + (code_[1] - '0') * 10 + (code_[2] - '0');
    if (value > 255) return refused();
  }
  cancel();
  return {Outcome::Kind::kTyped, static_cast<std::uint8_t>(value)};
}

void ByteCodeEntry::cancel() {
  started_ = false;
  code_.clear();
}

ByteCodeEntry::Outcome ByteCodeEntry::held(char digit) {
  code_ += digit;
  return {Outcome::Kind::kHeld, 0};
}

ByteCodeEntry::Outcome ByteCodeEntry::refused() {
  cancel();
  return {Outcome::Kind::kRefused, 0};
}

}  // namespace forms
