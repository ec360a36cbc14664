#include "editor/block_at.h"

#include <algorithm>
#include <string>

#include "editor/block_history.h"
#include "editor/block_load.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/load_record.h"
#include "editor/readings.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;  // Next's and Prev's

}  // namespace

namespace {

void load_and_select(KorvexForm& window, const std::string& host_path, std::int64_t position, std::int64_t length) {
  const std::int64_t first = block_start_holding(position);
  window.stat->set_caption("PLEASE WAIT");
  window.app().files().open_binary_host(kChannel, host_path, true);
  load_block(window, kChannel, host_path, first, kBlockLimit);
  const auto held = static_cast<std::int64_t>(window.text1->text().size());
  const auto offset = static_cast<int>(std::min(position - first, held));
  const auto selected = static_cast<int>(std::clamp<std::int64_t>(length, 0, held - offset));
  window.text1->set_selection(offset + selected, offset);
  inspect_or_show_empty(window, static_cast<float>(offset + 1));
}

}  // namespace

void load_block_at(KorvexForm& window, std::int64_t position, std::int64_t length) {
  window.stat->set_caption("PLEASE WAIT");
  const std::string host_path = host_path_for_loaded_file(window);
  load_as_step(window, [&window, host_path, position, length] { load_and_select(window, host_path, position, length); });
}

std::int64_t caret_position(const KorvexForm& window) {
  return forms::round_to_whole(figure(*window.start_byte)) + window.text1->selection_start();
}

}  // namespace korvex
