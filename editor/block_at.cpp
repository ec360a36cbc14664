/*
 * Brings the caret to a 1-based position of the file, loading another block when the present one
 * does not hold it. The work is layered: jump_to notes the position left behind, reach_position
 * decides between selecting in place and loading, and load_block_at makes the load a step of the
 * window's history. Both ways end in select_in_block. The window itself is the shared state, since
 * positions are worked out from start_byte and the text box.
 */
#include "editor/block_at.h"

#include <algorithm>
#include <string>

#include "editor/block_history.h"
#include "editor/block_load.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/load_record.h"
#include "editor/read_only.h"
#include "editor/readings.h"
#include "forms/controls/message_box.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;  // Next's and Prev's

// The block's position is kept only as the label's text, written by fill_block and read back here
// as a number.
std::int64_t block_start(const KorvexForm& window) { return forms::round_to_whole(figure(*window.start_byte)); }

std::int64_t block_size(const KorvexForm& window) { return static_cast<std::int64_t>(window.text1->text().size()); }

// The caret on `offset` of the block with `length` bytes selected from it as far as the
// block holds them, the focus in the block, that byte inspected.
void select_in_block(KorvexForm& window, std::int64_t offset, std::int64_t length) {
  const std::int64_t held = block_size(window);
  const auto first = static_cast<int>(std::min(offset, held));
  // Cuts the selection at the block's end: offset 998 and length 5 in a block of 1000 bytes select
  // 2. An offset past the end gives first = held and selects nothing.
  const auto selected = static_cast<int>(std::clamp<std::int64_t>(length, 0, held - first));
  // The far end is passed first and the start second, which leaves the caret on the first selected
  // byte.
  window.text1->set_selection(first + selected, first);
  window.text1->set_focus();
  inspect_or_show_empty(window, static_cast<float>(first + 1));
}

void load_and_select(KorvexForm& window, const forms::FilePlace& place, std::int64_t position, std::int64_t length) {
  // Position 1500 gives the block starting at 1001, and so offset 499 for the selection below.
  const std::int64_t first = block_start_holding(position);
  // Set here as well as in load_block_at, because a redo runs this function alone.
  window.stat->set_caption("PLEASE WAIT");
  open_for_reading(window, kChannel, place);
  load_block(window, kChannel, place, first, kBlockLimit);
  select_in_block(window, position - first, length);
}

}  // namespace

void load_block_at(KorvexForm& window, std::int64_t position, std::int64_t length) {
  window.stat->set_caption("PLEASE WAIT");
  const forms::FilePlace place = place_for_loaded_file(window);
  load_as_step(window, [&window, place, position, length] { load_and_select(window, place, position, length); });
}

bool reach_position(KorvexForm& window, std::int64_t position, std::int64_t length, std::string_view title) {
  const std::int64_t start = block_start(window);
  // For a start of 1001 and 1000 bytes this holds for 1001 to 2000. An empty block holds no
  // position, so it leads to a load.
  if (position >= start && position < start + block_size(window)) {
    select_in_block(window, position - start, length);
    return true;
  }
  if (block_has_unsaved_edits(window) && !forms::ask_yes_no(window.app(), kDropEditsQuestion, title)) return false;
  load_block_at(window, position, length);
  return true;
}

bool jump_to(KorvexForm& window, std::int64_t position, std::int64_t length, std::string_view title) {
  // Read before the move, which changes the caret and possibly start_byte.
  const std::int64_t left = inspected_position(window);
  const std::string host_path = place_for_loaded_file(window).host_path;
  if (!reach_position(window, position, length, title)) return false;
  if (left != position) window.caret_history.push(host_path, left);
  return true;
}

void remember_caret(KorvexForm& window) {
  if (window.hold_filename->caption().empty()) return;
  window.caret_history.push(place_for_loaded_file(window).host_path, inspected_position(window));
}

std::int64_t caret_position(const KorvexForm& window) {
  return block_start(window) + window.text1->selection_start();
}

std::int64_t inspected_position(const KorvexForm& window) {
  // With start 1001, 1000 bytes and the caret after the last one, caret_position gives 2001 and
  // this gives 2000.
  const std::int64_t last_offset = std::max<std::int64_t>(block_size(window) - 1, 0);
  return block_start(window) + std::min<std::int64_t>(window.text1->selection_start(), last_offset);
}

}  // namespace korvex
