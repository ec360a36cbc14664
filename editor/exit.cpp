/*
 * Hides the window, then has its application unload it.
 */
#include "editor/handlers.h"
#include "editor/korvex_form.h"

namespace korvex {

void exit_bt_click(KorvexForm& window) {
  window.hide();
  window.app().unload(window);
}

}  // namespace korvex
