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
  forms::FileChannels& files = window.app().files();
  // Resolved before the notice: a directory of the path swapped while it shows changes
  // nothing, the file goes into the directory the dialog chose.
  const forms::FilePlace place = files.place_for(full_name);
  // A notice only: the file is written however the box is closed.
  window.app().message_box(full_name);
  files.open_output_at(kChannel, place);
  files.print_line(kChannel, window.text1->text());
  // The new file replaces the target only once it is complete and synced; a long copy of
  // the old contents into a journal shows how far it is.
  const std::string stat_before = window.stat->caption();
  files.close(kChannel, [&window](int percent) {
    window.stat->set_caption("PLEASE WAIT " + std::to_string(percent) + "%");
  });
  window.stat->set_caption(stat_before);
}

}  // namespace

void save_bt_click(KorvexForm& window) {
  run_window_handler(window, [&window] { save_as_file(window); });
}

}  // namespace korvex
