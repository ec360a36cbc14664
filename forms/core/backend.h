#pragma once

#include <optional>

#include "forms/core/event.h"
#include "forms/core/screen.h"

// What the run time asks of a display: show the cells, place the cursor, deliver input.
namespace forms {

struct Cursor {
  int row = 0;
  int column = 0;
  bool overwrite = false;  // the shape shows overwrite mode instead of insert mode
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the screen; the cursor only when one is given (the focused text box's caret).
  virtual void present(const Screen& screen, const std::optional<Cursor>& cursor) = 0;

  // Waits, without using the processor, for the next event.
  virtual Event next_event() = 0;

  // The next event when one is already waiting, without waiting for one: for work that
  // runs long and watches for Esc meanwhile. A backend that cannot tell gives none.
  virtual std::optional<Event> poll_event() { return std::nullopt; }

  virtual void beep() = 0;

  // Gives the display back and stops the program until it is continued, as the stop
  // signal of job control does, then takes the display over again and shows every cell
  // anew; a backend with nothing to give back does nothing.
  virtual void suspend() {}

  // No form is shown any more: a backend that holds a device may give it back now.
  virtual void release() {}
};

}  // namespace forms
