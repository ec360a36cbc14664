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
bool is_the_loaded_file(KorvexForm& window, const std::string& full_name) {
  if (window.hold_filename->caption().empty()) return false;
  const forms::FileChannels& files = window.app().files();
  const auto target = files.identity_at(host_path_of(window, full_name));
  const auto loaded = files.identity_at(host_path_for_loaded_file(window));
  return target && loaded && target->same_file(*loaded);
}

void save_as_file(KorvexForm& window) {
  const std::optional<std::string> chosen = ask_for_full_name(window.app(), FileSave);
  if (!chosen) return;
  const std::string& full_name = *chosen;
  if (window.read_only && is_the_loaded_file(window, full_name) && refused_as_read_only(window)) return;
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
