#include <cstdint>
#include <string>

#include "dialogs/cmndlg.h"
#include "editor/full_file_name.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/window_errors.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;

void save_as_file(KorvexForm& window) {
  std::string file_name;
  std::string directory;
  std::int16_t cancelled = 0;
  FileSave(window.app(), file_name, directory, "", "", 0, 7, 0, cancelled);
  // An empty directory is how a cancelled dialog shows; the flag itself is not needed.
  if (directory.empty()) return;

  const std::string full_name = full_file_name(directory, file_name);
  // A notice only: the file is written however the box is closed.
  window.app().message_box(full_name);
  forms::FileChannels& files = window.app().files();
  files.open_output(kChannel, full_name);
  files.print_line(kChannel, window.text1->text());
  // The new file replaces the target only once it is complete and synced.
  files.close(kChannel);
}

}  // namespace

void save_bt_click(KorvexForm& window) {
  run_window_handler(window, [&window] { save_as_file(window); });
}

}  // namespace korvex
