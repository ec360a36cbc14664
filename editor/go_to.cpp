/*
 * Moves the caret to a file position, for the Go To box, for Alt+Left and for callers that already
 * have a number. Each way checks the position against the size recorded at the load before it
 * moves, through jump_to or, when going back, reach_position. The two key entries do their work
 * inside run_window_handler; go_to_position runs straight in its caller.
 */
#include "editor/go_to.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/block_at.h"
#include "editor/go_to_dialog.h"
#include "editor/go_to_target.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/load_record.h"
#include "editor/window_errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Go To";

// The length Open File recorded; 0 when no file is loaded.
std::int64_t recorded_size(const KorvexForm& window) {
  // Read from the window's label, not from the disk, so a file that has grown since its load keeps
  // the old limit.
  return forms::round_to_whole(figure(*window.file_size));
}

// Says why there is nothing to go to; true when there is.
bool file_to_go_in(KorvexForm& window) {
  // Tested before the size, which is also 0 with no file loaded and would bring up the wrong
  // message.
  if (window.hold_filename->caption().empty()) {
    window.app().message_box("Open a file first: Go To moves within the open file", 0, kTitle);
    return false;
  }
  if (recorded_size(window) < 1) {
    window.app().message_box("The file is empty: there is no position to go to", 0, kTitle);
    return false;
  }
  return true;
}

void refuse_position(KorvexForm& window) {
  window.app().message_box("Position must be 1 to " + std::to_string(recorded_size(window)), 0, kTitle);
}

void go_to(KorvexForm& window) {
  if (!file_to_go_in(window)) return;
  const std::int64_t size = recorded_size(window);
  // Typing can carry the caret past the recorded end, and go_to_target refuses to count from
  // there: with size 100, a caret on 101 counts from 100. The clamp needs size to be at least 1,
  // which file_to_go_in has made sure of.
  const std::int64_t from = std::clamp<std::int64_t>(inspected_position(window), 1, size);
  const std::optional<std::string> typed = ask_for_position(window.app(), std::to_string(from));
  if (!typed) return;
  // With size 100 and from 95, "+5" gives 100 and "+6" gives nullopt.
  const std::optional<std::int64_t> position = go_to_target(*typed, from, size);
  if (!position) {
    refuse_position(window);
    return;
  }
  jump_to(window, *position, 0, kTitle);
}

// Alt+Left: the newest remembered position of the loaded file, reached as Go To reaches
// one; kept when the answer to the question about edits is No.
void go_back(KorvexForm& window) {
  if (window.hold_filename->caption().empty()) {
    window.app().beep();
    return;
  }
  const std::string host_path = place_for_loaded_file(window).host_path;
  const std::optional<std::int64_t> position = window.caret_history.pop(host_path);
  if (!position) {
    window.app().beep();
    return;
  }
  // The position is already popped and is not put back here, so the next Alt+Left tries an older
  // one.
  if (*position > recorded_size(window)) {
    refuse_position(window);
    return;
  }
  if (!reach_position(window, *position, 0, kTitle)) window.caret_history.push(host_path, *position);
}

}  // namespace

void go_to_position(KorvexForm& window, std::optional<std::uint64_t> position) {
  if (!file_to_go_in(window)) return;
  const std::int64_t size = recorded_size(window);
  // Compared unsigned, before the cast below, so that a number too large for int64 is refused and
  // cannot turn negative.
  if (!position || *position < 1 || *position > static_cast<std::uint64_t>(size)) {
    refuse_position(window);
    return;
  }
  jump_to(window, static_cast<std::int64_t>(*position), 0, kTitle);
}

void go_to_key(KorvexForm& window) {
  run_window_handler(window, [&window] { go_to(window); });
}

void go_back_key(KorvexForm& window) {
  run_window_handler(window, [&window] { go_back(window); });
}

}  // namespace korvex
