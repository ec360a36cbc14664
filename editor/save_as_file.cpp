#include <optional>
#include <string>

#include "editor/full_file_name.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/window_errors.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;

void save_as_file(KorvexForm& window) {
  const std::optional<std::string> chosen = ask_for_full_name(window.app(), FileSave);
  if (!chosen) return;
  const std::string& full_name = *chosen;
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
