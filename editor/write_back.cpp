#include <cstdint>
#include <string>

#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "editor/label_figure.h"
#include "editor/window_errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

constexpr int kChannel = 2;

// Writes byte_in_mem bytes of the block from start_byte on. byte_in_mem is the length the
// inspector last showed, so after Clear the old block's place is filled with blanks; a
// character the text no longer has reaches the one-byte field as a blank too.
void write_back(KorvexForm& window) {
  window.stat->set_caption("PLEASE WAIT");
  const std::string file_name = window.hold_filename->caption();
  const double count = figure(*window.byte_in_mem);
  forms::FileChannels& files = window.app().files();
  files.open_binary(kChannel, file_name);
  const std::int64_t first = forms::round_to_whole(figure(*window.start_byte));
  const std::string& block = window.text1->text();
  for (std::int64_t k = 1; static_cast<double>(k) <= count; ++k) {
    files.put_byte(kChannel, first + k - 1, forms::one_byte_field(forms::substring(block, k, 1)));
  }
  // The bytes reach the disk here and are checked; a failure puts the old ones back.
  files.close(kChannel);
  window.stat->set_caption("READY");
}

}  // namespace

void save_click(KorvexForm& window) {
  run_window_handler(window, [&window] { write_back(window); });
}

}  // namespace korvex
