/*
 * Marks where the block differs from a chosen file and moves the caret between differences.
 * window.compare_record holds the choice: choose_file_to_compare() sets or clears it,
 * show_differences() turns it into the counterpart of text1, and go_to_difference() searches from
 * the caret with it. The two key functions run their work through run_window_handler(), while
 * show_differences() and follow_block_growth() run directly in their caller.
 */
#include "editor/compare.h"

#include <cstdint>
#include <optional>
#include <string>

#include "editor/block_at.h"
#include "editor/block_read.h"
#include "editor/file_compare.h"
#include "editor/full_file_name.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/load_record.h"
#include "editor/readings.h"
#include "editor/search_progress.h"
#include "editor/window_errors.h"
#include "forms/core/errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Compare";

bool file_open(KorvexForm& window) {
  if (!window.hold_filename->caption().empty()) return true;
  window.app().message_box("Open a file first: Compare holds the open file against another", 0, kTitle);
  return false;
}

std::int64_t block_start(const KorvexForm& window) { return forms::round_to_whole(figure(*window.start_byte)); }

// F6: the file to compare with from now on; Cancel ends comparing.
void choose_file_to_compare(KorvexForm& window) {
  const std::optional<std::string> chosen = ask_for_full_name(window.app(), FileOpen, "Compare With");
  if (!chosen) {
    // The record has to go first: show_differences() reads it, and finding none takes the
    // counterpart away.
    window.compare_record.reset();
    show_differences(window);
    return;
  }
  window.stat->set_caption("PLEASE WAIT");
  window.compare_record = record_to_compare_with(window.app().files(), *chosen, place_of(window, *chosen));
  show_differences(window);
  window.stat->set_caption("READY");
}

// The caret on 1-based `position`, as Go To puts it; past the open file's last byte it goes
// after that byte.
void reach_difference(KorvexForm& window, const FoundDifference& found) {
  // A difference can lie beyond the open file when the other one is longer. With 10 bytes open and
  // a difference at 11, the jump goes to 10 and the caret then moves one further.
  if (found.position <= found.open_size || found.open_size == 0) {
    jump_to(window, found.position, 0, kTitle);
    return;
  }
  // When the jump fails, the caret must not be moved on from wherever it stands.
  if (!jump_to(window, found.open_size, 0, kTitle)) return;
  const int after_last = window.text1->selection_start() + 1;
  window.text1->set_selection_start(after_last);
  inspect_or_show_empty(window, static_cast<float>(after_last + 1));
}

void go_to_difference(KorvexForm& window, bool forward) {
  if (!file_open(window)) return;
  if (!window.compare_record) {
    choose_file_to_compare(window);
    // Still no record means the dialog was cancelled, so there is nothing to search.
    if (!window.compare_record) return;
  }
  forms::App& app = window.app();
  const OpenFileToCompare open_file{place_for_loaded_file(window), window.read_only, block_over_loaded_file(window)};
  FoundDifference found;
  {
    // The inner scope destroys the progress view before a message box or a jump follows.
    SearchProgressView progress(window, "COMPARING");
    found = difference_between(app.files(), app.dos().host(), open_file, window.compare_record->place,
                               caret_position(window), forward, progress.callback());
  }
  // A search that was stopped ends without a message and leaves the caret where it was.
  if (found.outcome == DifferenceResult::Outcome::kStopped) return;
  if (found.outcome == DifferenceResult::Outcome::kNone) {
    app.message_box("No more differences", 0, kTitle);
    return;
  }
  reach_difference(window, found);
}

}  // namespace

void show_differences(KorvexForm& window) { show_differences(window, block_start(window)); }

// Takes `first` from the caller because a load calls this before start_byte has its new value; the
// overload without it reads that figure.
void show_differences(KorvexForm& window, std::int64_t first) {
  forms::TextBox& block = *window.text1;
  if (!window.compare_record || window.hold_filename->caption().empty()) {
    block.set_counterpart(std::nullopt);
    return;
  }
  // Room for the block to grow by typing before the file has to be read again.
  const auto wanted = static_cast<std::int64_t>(block.text().size()) + kBlockLimit;
  // A runtime error from reading the other file costs only the marks and does not reach the load
  // that called.
  try {
    block.set_counterpart(bytes_of_other_file(window.app().files(), window.compare_record->place, first, wanted));
  } catch (const forms::RuntimeError&) {
    block.set_counterpart(std::nullopt);
  }
}

void follow_block_growth(KorvexForm& window) {
  const std::optional<forms::TextBox::Counterpart>& counterpart = window.text1->counterpart();
  // A block of 1000 bytes asks for 2000, so typing causes a new read only beyond that. Without the
  // ends_there test, a compared file that ends sooner would be read again at every change.
  if (counterpart && !counterpart->ends_there && window.text1->text().size() > counterpart->bytes.size()) {
    show_differences(window);
  }
}

void compare_key(KorvexForm& window) {
  // Asks for a file even when one is already being compared, unlike difference_key(), which asks
  // only when there is none.
  run_window_handler(window, [&window] {
    if (file_open(window)) choose_file_to_compare(window);
  });
}

void difference_key(KorvexForm& window, bool forward) {
  run_window_handler(window, [&window, forward] { go_to_difference(window, forward); });
}

}  // namespace korvex
