#include "startup/command_line_load.h"

#include <optional>
#include <string>
#include <utility>

#include "editor/block_load.h"
#include "editor/block_read.h"
#include "editor/korvex_form.h"
#include "editor/read_only.h"
#include "editor/readings.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;

}  // namespace

void command_line_load(forms::App& app, const CommandTail& tail) {
  KorvexForm& window = app.form_as<KorvexForm>(kKorvexFormName);
  forms::FileChannels& files = app.files();
  window.hold_filename->set_caption(tail.shown);
  // The upper-case name can only match a host name in upper case or the first of its look;
  // the name as typed reaches the very host file meant, when there is one.
  const forms::FilePlace place = files.resolve(app.dos().host_path_for_typed_file(tail.shown, tail.typed));
  // The window is not on the screen yet: the notice waits until it is.
  if (std::optional<std::string> notice = undo_interrupted_write(window, place, tail.shown)) {
    app.post([&app, text = std::move(*notice)] { app.message_box(text, 0, "Korvex"); });
  }
  open_for_reading(window, kChannel, place);
  window.file_size->set_caption(forms::decimal_text(files.length(kChannel)));
  // Next, Prev and the write-back reach the same host file through the load's record, and
  // the history of the block starts here.
  fill_block(window, kChannel, place, 1, kBlockLimit);
  window.history.clear();
  // No catch: an empty block raises error 5 here, and start-up's trap reports the file.
  inspect(window, 1.0F);
  window.stat->set_caption("READY");
}

}  // namespace korvex
