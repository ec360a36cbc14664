#include <cstdint>
#include <string>

#include "editor/block_history.h"
#include "editor/block_load.h"
#include "editor/block_read.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/label_figure.h"
#include "editor/read_only.h"
#include "editor/window_errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;

std::int64_t position_in(const forms::Label& label) { return forms::round_to_whole(figure(label)); }

// Both figures read 0 when nothing is loaded, so this also refuses Next then.
bool block_ends_at_end_of_file(const KorvexForm& window) {
  return figure(*window.file_size) == figure(*window.end_byte);
}

// Up to `limit` bytes from `first` of the host file of the last load, through the directory
// the load held, as a step of the history.
void page_to(KorvexForm& window, std::int64_t first, std::int64_t limit) {
  window.stat->set_caption("PLEASE WAIT");
  const forms::FilePlace place = place_for_loaded_file(window);
  load_as_step(window, [&window, place, first, limit] {
    window.stat->set_caption("PLEASE WAIT");
    open_for_reading(window, kChannel, place);
    load_block(window, kChannel, place, first, limit);
  });
}

void next_block(KorvexForm& window) {
  if (block_ends_at_end_of_file(window)) {
    window.app().beep();
    return;
  }
  page_to(window, position_in(*window.end_byte) + 1, kBlockLimit);
}

void previous_block(KorvexForm& window) {
  if (figure(*window.start_byte) == 1) {
    window.app().beep();
    return;
  }
  // The (at most 1000) bytes that end right before the current block.
  const std::int64_t before = position_in(*window.start_byte) - 1;
  if (before > kBlockLimit) {
    page_to(window, before - (kBlockLimit - 1), kBlockLimit);
  } else {
    page_to(window, 1, before);
  }
}

}  // namespace

void next_bt_click(KorvexForm& window) {
  run_window_handler(window, [&window] { next_block(window); });
}

void PREV_BT_click(KorvexForm& window) {
  run_window_handler(window, [&window] { previous_block(window); });
}

}  // namespace korvex
