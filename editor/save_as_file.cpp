#include <optional>
#include <string>

#include "editor/full_file_name.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/read_only.h"
#include "editor/window_errors.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;

// In a read-only run the file the window shows is not written by this way either: the
// target is that file under its own or another name (a hard link, a symbolic link).
bool is_the_loaded_file(KorvexForm& window, const forms::FilePlace& target) {
  if (window.hold_filename->caption().empty()) return false;
  const forms::FileChannels& files = window.app().files();
  const auto written = files.identity_in(target);
  const auto loaded = files.identity_in(place_for_loaded_file(window));
  return written && loaded && written->same_file(*loaded);
}

void save_as_file(KorvexForm& window) {
  const std::optional<std::string> chosen = ask_for_full_name(window.app(), FileSave);
  if (!chosen) return;
  const std::string& full_name = *chosen;
  forms::FileChannels& files = window.app().files();
  // Resolved before the notice: a directory of the path swapped while it shows changes
  // nothing, the file goes into the directory the dialog chose.
  const forms::FilePlace place = files.place_for(full_name);
  if (window.read_only && is_the_loaded_file(window, place) && refused_as_read_only(window)) return;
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
