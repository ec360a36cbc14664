#include "editor/handlers.h"
#include "editor/readings.h"
#include "editor/korvex_form.h"
#include "editor/window_errors.h"

namespace korvex {

// The key code and shift state do not matter: the caret says which character to show.
void text1_key_release(KorvexForm& window, int, int) {
  run_window_handler(window, [&window] {
    inspect_or_show_empty(window, static_cast<float>(window.text1->selection_start() + 1));
  });
}

}  // namespace korvex
