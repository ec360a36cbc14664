#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/block_at.h"
#include "editor/go_to_dialog.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/window_errors.h"
#include "forms/controls/number_box.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Go To";

// The length Open File recorded; 0 when no file is loaded.
std::int64_t recorded_size(const KorvexForm& window) {
  return forms::round_to_whole(figure(*window.file_size));
}

void go_to(KorvexForm& window) {
  if (window.hold_filename->caption().empty()) {
    window.app().message_box("Open a file first: Go To moves within the open file", 0, kTitle);
    return;
  }
  const std::int64_t size = recorded_size(window);
  if (size < 1) {
    window.app().message_box("The file is empty: there is no position to go to", 0, kTitle);
    return;
  }
  const std::int64_t offered = std::clamp<std::int64_t>(inspected_position(window), 1, size);
  const std::optional<std::string> typed = ask_for_position(window.app(), std::to_string(offered));
  if (!typed) return;
  const std::optional<std::uint64_t> position = forms::parse_whole_number(*typed);
  if (!position || *position < 1 || *position > static_cast<std::uint64_t>(size)) {
    window.app().message_box("Position must be 1 to " + std::to_string(size), 0, kTitle);
    return;
  }
  reach_position(window, static_cast<std::int64_t>(*position), 0, kTitle);
}

}  // namespace

void go_to_key(KorvexForm& window) {
  run_window_handler(window, [&window] { go_to(window); });
}

}  // namespace korvex
