#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "forms/controls/text_box.h"

// A single-line text box for a whole number: decimal digits, or hexadecimal digits with a
// "0x" prefix or an "h" suffix, in either case. A typed character that cannot be part of
// such a number is refused with a beep.
namespace forms {

class NumberBox : public TextBox {
 public:
  explicit NumberBox(std::string name);

  // The number the text reads as (parse_whole_number).
  std::optional<std::uint64_t> value() const;

  // Characters the box takes as well, for a caller that reads more than a number from it
  // ("+-nN" for counting from somewhere).
  void set_also_accepted(std::string characters) { also_accepted_ = std::move(characters); }

  bool handle_key(const Event& event) override;

 private:
  std::string also_accepted_;
};

}  // namespace forms
