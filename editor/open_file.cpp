/*
 * Runs the Open button: asks for a name, resolves it to a place once, and loads the file's first
 * block, from byte 1, as a step of the history. A cancelled dialog leaves the window as it was.
 */
#include <cstdint>
#include <optional>
#include <string>

#include "editor/block_history.h"
#include "editor/block_load.h"
#include "editor/block_read.h"
#include "editor/full_file_name.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/read_only.h"
#include "editor/window_errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;

// The first block of the host file the name led to; a redo opens that file again.
void open_host_file(KorvexForm& window, const std::string& full_name, const forms::FilePlace& place) {
  window.stat->set_caption("PLEASE WAIT");
  window.hold_filename->set_caption(full_name);
  forms::FileChannels& files = window.app().files();
  // Comes before the open, so that when the file is put back, the length and block read below are
  // those of the restored file.
  if (const std::optional<std::string> notice = undo_interrupted_write(window, place, full_name)) {
    window.app().message_box(*notice, 0, "Korvex");
  }
  open_for_reading(window, kChannel, place);
  window.file_size->set_caption(forms::decimal_text(files.length(kChannel)));
  load_block(window, kChannel, place, 1, kBlockLimit);
}

void open_file(KorvexForm& window) {
  const std::optional<std::string> chosen = ask_for_full_name(window.app(), FileOpen);
  if (!chosen) return;
  const std::string full_name = *chosen;
  window.stat->set_caption("PLEASE WAIT");
  const forms::FilePlace place = place_of(window, full_name);
  // The name and place are captured by value because a redo runs this after the locals are gone.
  load_as_step(window, [&window, full_name, place] { open_host_file(window, full_name, place); });
}

}  // namespace

void open_file_bt_click(KorvexForm& window) {
  run_window_handler(window, [&window] { open_file(window); });
}

}  // namespace korvex
