#pragma once

#include <deque>
#include <optional>

#include "forms/core/event.h"
#include "forms/terminal/key_decoder.h"

// The terminal's input: reads the bytes as they come and hands out what the decoder makes
// of them. Waits without using the processor, waking only for input, a signal or one of
// the decoder's deadlines.
namespace forms {

class TerminalInput {
 public:
  TerminalInput(int input_fd, KeyDecoder decoder);

  std::optional<Event> take();  // the next decoded event, if any is waiting
  int take_refused();           // characters refused since the last call: one beep each

  // Sleeps until input, a byte on `wake_fd` (a signal) or the decoder's next deadline, and
  // decodes what came. False when the input is gone: at its end, hung up or failing.
  bool wait(int wake_fd);

  // Decodes what has come by now without waiting: the bytes already there and the
  // decoder's deadlines that have passed. False when the input is gone.
  bool poll_now();

 private:
  bool read_available();
  int input_fd_;
  KeyDecoder decoder_;
  std::deque<Event> events_;
};

// Milliseconds of a clock that never goes back.
long long monotonic_ms();

}  // namespace forms
