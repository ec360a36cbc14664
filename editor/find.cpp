#include <optional>
#include <string>

#include "editor/block_at.h"
#include "editor/file_search.h"
#include "editor/find_dialog.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/search_progress.h"
#include "editor/window_errors.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Find";

// Searches the open file from the caret for the request and shows the match, or says why
// there is none. Stopped with Esc, it leaves the window as it was.
void find(KorvexForm& window, const FindRequest& request, bool forward) {
  forms::App& app = window.app();
  if (window.hold_filename->caption().empty()) {
    app.message_box("Open a file first: Find searches the open file", 0, kTitle);
    return;
  }
  const std::optional<std::string> bytes = pattern_bytes(request);
  if (!bytes) {
    app.message_box(request.hex ? "Hex must be byte pairs such as 4D 5A 90 00"
                                : "Type the text to find",
                    0, kTitle);
    return;
  }
  const std::int64_t caret = caret_position(window);
  const forms::FilePlace place = place_for_loaded_file(window);
  SearchResult result;
  {
    SearchProgressView progress(window);
    result = search_file(app.dos().host(), place, {*bytes, request.hex || request.match_case},
                         forward ? caret + 1 : caret, forward, progress.callback());
  }
  if (result.outcome == SearchResult::Outcome::kStopped) return;
  if (result.outcome == SearchResult::Outcome::kNotFound) {
    app.message_box("Not found", 0, kTitle);
    return;
  }
  load_block_at(window, result.position, static_cast<std::int64_t>(bytes->size()));
}

void ask_and_find(KorvexForm& window) {
  const std::optional<FindRequest> request = ask_what_to_find(window.app(), window.last_find.value_or(FindRequest{}));
  if (!request) return;
  window.last_find = *request;
  find(window, *request, true);
}

}  // namespace

void find_key(KorvexForm& window) {
  run_window_handler(window, [&window] { ask_and_find(window); });
}

void find_again_key(KorvexForm& window, bool forward) {
  run_window_handler(window, [&window, forward] {
    if (window.last_find) {
      find(window, *window.last_find, forward);
    } else {
      ask_and_find(window);
    }
  });
}

}  // namespace korvex
