/*
 * Reads one block from an open channel into the text box, then updates the figures and the load
 * record to match. The caller opens the channel and fill_block closes it; load_block adds the
 * inspector, the focus and the status.
 */
#include "editor/block_load.h"

#include "editor/block_read.h"
#include "editor/compare.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/readings.h"
#include "forms/core/text.h"

namespace korvex {

void fill_block(KorvexForm& window, int channel, const forms::FilePlace& place, std::int64_t first,
                std::int64_t limit) {
  forms::FileChannels& files = window.app().files();
  window.text1->set_counterpart(std::nullopt);  // the old block's, until the new one is read
  window.text1->set_text("");
  const std::int64_t count = read_block(files, channel, *window.text1, first, limit);
  // Taken while the channel is still open, since it is asked for by channel number.
  const forms::FileIdentity identity = files.identity(channel);
  files.close(channel);
  // Before the figures change: reading the compared file shows the labels changed so far.
  show_differences(window, first);
  window.start_byte->set_caption(forms::decimal_text(first));
  window.amount->set_caption(forms::decimal_text(count));
  // 500 bytes from 1001 end at 1500; an empty read gives first - 1.
  window.end_byte->set_caption(forms::decimal_text(first + count - 1));
  window.set_load_record(
      LoadRecord{window.hold_filename->caption(), place, identity, first, count, window.text1->text()});
}

void load_block(KorvexForm& window, int channel, const forms::FilePlace& place, std::int64_t first,
                std::int64_t limit) {
  fill_block(window, channel, place, first, limit);
  inspect_first_character(window);
  window.text1->set_focus();
  // Comes last, so a load that raises earlier never shows "READY".
  window.stat->set_caption("READY");
}

}  // namespace korvex
