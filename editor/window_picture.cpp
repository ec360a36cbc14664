/*
 * Copies the state of the window's block into a value and writes such a value back. Both
 * directions walk the same label array, so a caption returns to the label it came from as long as
 * that order is shared.
 */
#include "editor/window_picture.h"

#include "editor/compare.h"
#include "editor/korvex_form.h"

namespace korvex {

namespace {

// Every label a handler may change but stat: the file, the figures and the readings.
std::array<forms::Label*, 10> picture_labels(KorvexForm& window) {
  return {window.hold_filename, window.file_size,   window.start_byte, window.end_byte,
          window.amount,        window.byte_in_mem, window.ansi_code,  window.key_display,
          window.hex_ouput,     window.oct_output};
}

}  // namespace

std::size_t WindowPicture::bytes() const {
  std::size_t total = sizeof(WindowPicture) + text.size();
  for (const std::string& caption : captions) total += caption.size();
  // A record shared by several pictures is counted in full for each of them, so a sum over
  // pictures can exceed the memory really used.
  if (record) total += record->hold_filename.size() + record->place.host_path.size() + record->block_as_read.size();
  return total;
}

WindowPicture picture_of(KorvexForm& window) {
  WindowPicture picture{window.text1->text(),
                        {window.text1->anchor(), window.text1->caret()},
                        window.text1->top_row(),
                        {},
                        window.shared_load_record()};
  const auto labels = picture_labels(window);
  for (std::size_t i = 0; i < labels.size(); ++i) picture.captions[i] = labels[i]->caption();
  return picture;
}

void show_picture(KorvexForm& window, const WindowPicture& picture) {
  window.text1->set_text(picture.text);
  // The selection follows the text, since its positions refer to the text being restored.
  window.text1->set_selection(picture.selection.anchor, picture.selection.caret);
  window.text1->set_top_row(picture.top_row);
  const auto labels = picture_labels(window);
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->set_caption(picture.captions[i]);
  window.set_load_record(picture.record);
  // Comes last, when the restored text and load record are both in place.
  show_differences(window);  // against the file compared with now
}

}  // namespace korvex
