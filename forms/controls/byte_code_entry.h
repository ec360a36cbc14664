#pragma once

#include <cstdint>
#include <string>

#include "forms/core/event.h"

// Typing a byte by its code: Ctrl+V, then three decimal digits (000 to 255) or "x" and two
// hexadecimal digits, stands for the byte with that code. Any other key after Ctrl+V
// cancels the entry and is refused.
namespace forms {

class ByteCodeEntry {
 public:
  struct Outcome {
    enum class Kind : std::uint8_t {
      kPassed,   // not part of an entry: the key is the box's as usual
      kHeld,     // Ctrl+V or a digit of the code: nothing to do yet
      kTyped,    // the entry is complete: type `byte`
      kRefused,  // the entry is cancelled: beep, the key does nothing else
    };
    Kind kind = Kind::kPassed;
    std::uint8_t byte = 0;
  };

  // Takes the next key the box receives.
  Outcome feed(const Event& event);

  bool pending() const { return started_; }
  void cancel();

 private:
  Outcome held(char digit);
  Outcome refused();

  bool started_ = false;
  std::string code_;  // what was typed after Ctrl+V: decimal digits, or "x" and hex digits
};

}  // namespace forms
