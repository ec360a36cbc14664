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

bool file_open(KorvexForm& window) {
  if (!window.hold_filename->caption().empty()) return true;
  window.app().message_box("Open a file first: Find searches the open file", 0, kTitle);
  return false;
}

// Where a search starts, as search_file takes it: a new search at the caret (a match may
// start on it), F3 and Shift+F3 after or before the last match, in the file it was found in.
std::int64_t search_start(const KorvexForm& window, const std::string& host_path, bool again, bool forward) {
  if (again && window.last_match && window.last_match->host_path == host_path) {
    const std::int64_t match = window.last_match->position;
    return forward ? match + 1 : match;
  }
  const std::int64_t caret = caret_position(window);
  return forward ? caret : caret + 1;
}

// Searches the open file, as the user sees it with the block's edits, for the request and
// shows the match, or says why there is none. Stopped with Esc, it leaves the window as it
// was.
void find(KorvexForm& window, const FindRequest& request, bool again, bool forward) {
  forms::App& app = window.app();
  const std::optional<BytePattern> pattern = search_pattern(request);
  if (!pattern) {
    app.message_box(request.hex ? "Hex must be byte pairs such as 4D 5A ?? 00" : "Type the text to find", 0, kTitle);
    return;
  }
  const forms::FilePlace place = place_for_loaded_file(window);
  const std::string& host_path = place.host_path;
  const std::int64_t from = search_start(window, host_path, again, forward);
  SearchResult result;
  {
    SearchProgressView progress(window);
    result = search_file(app.dos().host(), place, *pattern, from, forward, progress.callback(),
                         block_over_loaded_file(window));
  }
  if (result.outcome == SearchResult::Outcome::kStopped) return;
  if (result.outcome == SearchResult::Outcome::kNotFound) {
    app.message_box("Not found", 0, kTitle);
    return;
  }
  if (jump_to(window, result.position, static_cast<std::int64_t>(pattern->bytes.size()), kTitle)) {
    window.last_match = KorvexForm::Match{host_path, result.position};
  }
}

void ask_and_find(KorvexForm& window) {
  if (!file_open(window)) return;
  const std::optional<FindRequest> request = ask_what_to_find(window.app(), window.last_find.value_or(FindRequest{}));
  if (!request) return;
  window.last_find = *request;
  window.last_match.reset();
  find(window, *request, false, true);
}

}  // namespace

void find_key(KorvexForm& window) {
  run_window_handler(window, [&window] { ask_and_find(window); });
}

void find_again_key(KorvexForm& window, bool forward) {
  run_window_handler(window, [&window, forward] {
    if (!window.last_find) {
      ask_and_find(window);
    } else if (file_open(window)) {
      find(window, *window.last_find, true, forward);
    }
  });
}

}  // namespace korvex
