#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "forms/controls/app.h"
#include "forms/controls/label.h"

namespace korvex_test {

// A message box as the user sees it: its title and its rows joined.
struct ShownMessage {
  std::string title;
  std::string text;
  bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownMessage& message) {
  return out << "{title '" << message.title << "', text '" << message.text << "'}";
}

// A message's text without its blanks, to compare with what a box shows of it wrapped at
// its blanks.
inline std::string without_blanks(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    if (c != ' ') shown.push_back(c);
  }
  return shown;
}

// The message box in front of the app's forms, nullopt when the form in front is none.
inline std::optional<ShownMessage> message_in_front(const forms::App& app) {
  const auto& shown = app.shown_forms();
  if (shown.empty() || shown.back()->name() != "MessageBox") return std::nullopt;
  const forms::Form& box = *shown.back();
  ShownMessage message{box.caption(), ""};
  for (int row = 1;; ++row) {
    try {
      message.text += box.get<forms::Label>("Text" + std::to_string(row)).caption();
    } catch (const std::out_of_range&) {
      return message;
    }
  }
}

}  // namespace korvex_test
