#include <cstdint>
#include <string>

#include "dialogs/cmndlg.h"
#include "editor/block_load.h"
#include "editor/full_file_name.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/window_errors.h"
#include "forms/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;
constexpr std::int64_t kBlockLimit = 1000;

void open_file(KorvexForm& window) {
  std::string file_name;
  std::string directory;
  std::int16_t cancelled = 0;
  FileOpen(window.app(), file_name, directory, "", "", 0, 7, 0, cancelled);
  // An empty directory is how a cancelled dialog shows; the flag itself is not needed.
  if (directory.empty()) return;

  const std::string full_name = full_file_name(directory, file_name);
  window.stat->set_caption("PLEASE WAIT");
  window.hold_filename->set_caption(full_name);
  forms::FileChannels& files = window.app().files();
  files.open_binary(kChannel, full_name);
  window.file_size->set_caption(forms::decimal_text(files.length(kChannel)));
  load_block(window, kChannel, 1, kBlockLimit);
}

}  // namespace

void open_file_bt_click(KorvexForm& window) {
  run_window_handler(window, [&window] { open_file(window); });
}

}  // namespace korvex
