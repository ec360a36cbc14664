#include "editor/window_errors.h"

#include <new>
#include <string>

#include "editor/korvex_form.h"
#include "editor/window_picture.h"
#include "forms/core/errors.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Korvex";

// A half-done load would leave a new name beside old figures, or a partial block whose
// write-back would land at the wrong place: everything goes back to the last good state.
void recover(KorvexForm& window, const WindowPicture& before, int error_number, const std::string& note = {}) {
  window.app().files().discard_all();
  show_picture(window, before);
  std::string text(forms::error_message(error_number));
  if (!note.empty()) text += ". " + note + ".";
  window.app().message_box(text, 0, kTitle);
  window.stat->set_caption("READY");
}

}  // namespace

void run_window_handler(KorvexForm& window, const std::function<void()>& body) {
  const WindowPicture before = picture_of(window);
  try {
    body();
  } catch (const forms::RuntimeError& error) {
    recover(window, before, error.number(), error.note());
  } catch (const std::bad_alloc&) {
    recover(window, before, forms::kOutOfMemory);
  }
}

}  // namespace korvex
