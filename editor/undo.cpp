#include <string>

#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/readings.h"
#include "editor/window_errors.h"
#include "editor/window_picture.h"
#include "editor/write_back.h"

namespace korvex {

namespace {

// Puts `to` in place of `from` at `at` in text1, the selection as given, and inspects at the
// caret as a key release does. A text that does not hold `from` there (which no step should
// meet) is left alone with a beep.
bool change_text(KorvexForm& window, int at, const std::string& from, const std::string& to, const Selection& selection) {
  std::string text = window.text1->text();
  const auto place = static_cast<std::size_t>(at);
  if (at < 0 || place > text.size() || text.compare(place, from.size(), from) != 0) {
    window.app().beep();
    return false;
  }
  text.replace(place, from.size(), to);
  window.text1->set_text(std::move(text));
  window.text1->set_selection(selection.anchor, selection.caret);
  inspect_or_show_empty(window, static_cast<float>(window.text1->selection_start() + 1));
  return true;
}

// Whether the step was taken back (false: the answer to a question was No).
bool take_back(KorvexForm& window, Step& step) {
  if (is_text_change(step.kind)) {
    const TextChange& change = step.text;
    return change_text(window, change.from, change.inserted, change.removed, change.before);
  }
  if (step.kind == StepKind::kLoad) {
    show_picture(window, step.load->before);
    window.stat->set_caption("READY");
    return true;
  }
  return put_back_saved_bytes(window, *step.save);
}

bool do_again(KorvexForm& window, Step& step) {
  if (is_text_change(step.kind)) {
    const TextChange& change = step.text;
    return change_text(window, change.from, change.removed, change.inserted, change.after);
  }
  if (step.kind == StepKind::kLoad) {
    // The window as it is now is what undoing the load again brings back.
    WindowPicture before = picture_of(window);
    step.load->load_again();
    step.load->before = std::move(before);
    return true;
  }
  WriteBackResult result = write_back(window);
  if (result.saved) *step.save = std::move(*result.saved);
  return result.written;
}

}  // namespace

void undo_key(KorvexForm& window) {
  run_window_handler(window, [&window] {
    Step* step = window.history.to_undo();
    if (step == nullptr) {
      window.app().beep();
    } else if (take_back(window, *step)) {
      window.history.undone();
    }
  });
}

void redo_key(KorvexForm& window) {
  run_window_handler(window, [&window] {
    Step* step = window.history.to_redo();
    if (step == nullptr) {
      window.app().beep();
    } else if (do_again(window, *step)) {
      window.history.redone();
    }
  });
}

void suspend_key(KorvexForm& window) { window.app().backend().suspend(); }

}  // namespace korvex
