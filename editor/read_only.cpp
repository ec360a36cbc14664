/*
 * Applies the window's read_only flag: it picks the open call for reads, and gives writers a
 * refusal to ask for before they write.
 */
#include "editor/read_only.h"

#include <string>

#include "editor/korvex_form.h"

namespace korvex {

void open_for_reading(KorvexForm& window, int channel, const forms::FilePlace& place) {
  forms::FileChannels& files = window.app().files();
  if (window.read_only) {
    files.open_binary_read_only(channel, place);
  } else {
    files.open_binary_at(channel, place, forms::BinaryFile::Use::kReadOnly);
  }
}

bool refused_as_read_only(KorvexForm& window) {
  const std::string& name = window.hold_filename->caption();
  // With no file loaded the caller goes on, even in a read-only run.
  if (!window.read_only || name.empty()) return false;
  window.app().message_box(name + " is open read-only: nothing was written.", 0, "Korvex");
  return true;
}

}  // namespace korvex
