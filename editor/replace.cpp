/*
 * Takes a request from the Replace dialog to a changed block. The request is remembered, its two
 * texts are turned into bytes, and then either the whole block is changed in one edit or a single
 * match is. The single route looks in the block from the caret on, and failing that searches the
 * file further on and jumps to the match before replacing it. Offsets into the block count from 0,
 * while file positions and the inspector count from 1.
 */
#include <cstdint>
#include <optional>
#include <string>

#include "editor/block_at.h"
#include "editor/block_replace.h"
#include "editor/file_search.h"
#include "editor/find_dialog.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/load_record.h"
#include "editor/readings.h"
#include "editor/search_progress.h"
#include "editor/window_errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Replace";
constexpr std::size_t kNone = std::string::npos;

bool file_open(KorvexForm& window) {
  if (!window.hold_filename->caption().empty()) return true;
  window.app().message_box("Open a file first: Replace changes the block of the open file", 0, kTitle);
  return false;
}

std::int64_t block_start(const KorvexForm& window) { return forms::round_to_whole(figure(*window.start_byte)); }

// The bytes to put in: the text as typed, or with Hex on the bytes of its pairs (none for a
// text of blanks); nullopt when a pair is not hex.
std::optional<std::string> replacement_bytes(const ReplaceRequest& request) {
  if (!request.find.hex) return request.with;
  // Handled apart from pattern_bytes so that a blank text means no bytes, which deletes the match.
  if (request.with.find_first_not_of(' ') == std::string::npos) return std::string();
  return pattern_bytes({request.with, true, false});
}

// Replaces the match at `offset` of the block as typing would change the block, then selects
// the next match in the block, or leaves the caret after the replacement when there is none.
void replace_at(KorvexForm& window, const BytePattern& pattern, std::size_t offset, const std::string& replacement) {
  forms::TextBox& block = *window.text1;
  const auto from = static_cast<int>(offset);
  block.edit(from, from + static_cast<int>(pattern.bytes.size()), replacement, forms::TextEdit::Kind::kReplaced);
  // The search resumes behind the new bytes, so a replacement that contains the pattern is not
  // matched again: putting "aa" for "a" at offset 3 goes on from offset 5.
  const std::size_t after = offset + replacement.size();
  const std::size_t next = next_match_in(pattern, block.text(), after);
  if (next != kNone) {
    // Turns the offset into a file position: in a block that starts at 1001, offset 4 is position
    // 1005.
    reach_position(window, block_start(window) + static_cast<std::int64_t>(next),
                   static_cast<std::int64_t>(pattern.bytes.size()), kTitle);
    return;
  }
  block.set_focus();
  // The character after the replacement is shown. At the end of the block inspect steps back to
  // the last one, and a block left empty gets the empty readings.
  inspect_or_show_empty(window, static_cast<float>(after + 1));
}

// The match at the caret or the next one after it: in the block as it is, else in the file
// after the block, whose block is then reached as Find reaches a match.
void replace_next(KorvexForm& window, const BytePattern& pattern, const std::string& replacement) {
  const std::string& text = window.text1->text();
  const auto length = static_cast<std::int64_t>(pattern.bytes.size());
  // The start of the selection, not its end: a match that is already selected is the one replaced,
  // so repeated calls walk from match to match.
  const auto caret = static_cast<std::size_t>(window.text1->selection_start());
  if (const std::size_t at = next_match_in(pattern, text, caret); at != kNone) {
    replace_at(window, pattern, at, replacement);
    return;
  }
  const std::int64_t block_end = block_start(window) + static_cast<std::int64_t>(text.size());
  // Backs up length - 1 bytes from the position just past the block, to catch a match that
  // straddles its end. With a block of 1000 bytes from position 1 and a pattern of 4, block_end is
  // 1001 and the search starts at 998, unless the caret is further on.
  const std::int64_t from = std::max(caret_position(window), block_end - (length - 1));
  SearchResult result;
  {
    // The inner braces end the progress view before a message box or a jump follows.
    SearchProgressView progress(window);
    result = search_file(window.app().dos().host(), place_for_loaded_file(window), pattern,
                         std::max<std::int64_t>(from, 1), true, progress.callback());
  }
  if (result.outcome == SearchResult::Outcome::kStopped) return;
  if (result.outcome == SearchResult::Outcome::kNotFound) {
    window.app().message_box("Not found", 0, kTitle);
    return;
  }
  const bool across_block_end = result.position < block_end;
  if (!jump_to(window, result.position, length, kTitle)) return;
  // Start and text are read again here, since after the jump the window may show another block.
  const std::int64_t offset = result.position - block_start(window);
  // Refuses a match that began in the tail of the former block, and one that does not fit whole
  // into the block shown now.
  if (across_block_end || offset + length > static_cast<std::int64_t>(window.text1->text().size())) {
    window.app().message_box(
        "This match runs past the end of the block: only a match that lies wholly in a block is replaced", 0, kTitle);
    return;
  }
  replace_at(window, pattern, static_cast<std::size_t>(offset), replacement);
}

void replace_all(KorvexForm& window, const BytePattern& pattern, const std::string& replacement) {
  // The new bytes are worked out in full before text1 is touched, so finding no match leaves the
  // block and the caret alone.
  const Replacements change = replace_all_in(pattern, window.text1->text(), replacement);
  if (change.matches == 0) {
    window.app().message_box("Not found in the block", 0, kTitle);
    return;
  }
  window.text1->edit(static_cast<int>(change.from), static_cast<int>(change.to), change.bytes,
                     forms::TextEdit::Kind::kReplaced);
  window.text1->set_focus();
  inspect_or_show_empty(window, static_cast<float>(window.text1->selection_start() + 1));
  window.app().message_box(change.matches == 1 ? std::string("1 match replaced in the block")
                                               : std::to_string(change.matches) + " matches replaced in the block",
                           0, kTitle);
}

void ask_and_replace(KorvexForm& window) {
  if (!file_open(window)) return;
  forms::App& app = window.app();
  const std::optional<ReplaceRequest> request =
      ask_what_to_replace(app, window.last_find.value_or(FindRequest{}), window.last_replacement);
  if (!request) return;
  // Kept before the texts are checked, so that a mistyped request is offered again the next time.
  // The last match is dropped because it belongs to the search before this one.
  window.last_find = request->find;
  window.last_replacement = request->with;
  window.last_match.reset();
  const std::optional<BytePattern> pattern = search_pattern(request->find);
  if (!pattern) {
    app.message_box(request->find.hex ? "Hex must be byte pairs such as 4D 5A ?? 00" : "Type the text to find", 0,
                    kTitle);
    return;
  }
  // Checked before either kind of replacement starts, so a bad pair leaves the block unchanged.
  const std::optional<std::string> replacement = replacement_bytes(*request);
  if (!replacement) {
    app.message_box("Replace with must be byte pairs such as 4D 5A 90 00", 0, kTitle);
    return;
  }
  if (request->action == ReplaceRequest::Action::kReplaceAll) {
    replace_all(window, *pattern, *replacement);
  } else {
    replace_next(window, *pattern, *replacement);
  }
}

}  // namespace

void replace_key(KorvexForm& window) {
  run_window_handler(window, [&window] { ask_and_replace(window); });
}

}  // namespace korvex
