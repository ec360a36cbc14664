#include "editor/window_errors.h"

#include <array>
#include <new>
#include <optional>
#include <string>

#include "editor/korvex_form.h"
#include "forms/core/errors.h"

namespace korvex {

namespace {

constexpr const char* kTitle = "Korvex";

// What a handler may have changed before it failed: the block and every figure label.
class WindowSnapshot {
 public:
  explicit WindowSnapshot(KorvexForm& window)
      : window_(window),
        text_(window.text1->text()),
        counterpart_(window.text1->counterpart()),
        selection_start_(window.text1->selection_start()),
        selection_length_(window.text1->selection_length()) {
    const auto labels = figure_labels();
    for (std::size_t i = 0; i < labels.size(); ++i) captions_[i] = labels[i]->caption();
  }

  void restore() const {
    window_.text1->set_text(text_);
    window_.text1->set_counterpart(counterpart_);
    window_.text1->set_selection_start(selection_start_);
    window_.text1->set_selection_length(selection_length_);
    const auto labels = figure_labels();
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->set_caption(captions_[i]);
  }

 private:
  std::array<forms::Label*, 10> figure_labels() const {
    return {window_.hold_filename, window_.file_size, window_.start_byte, window_.end_byte,
            window_.amount,        window_.byte_in_mem, window_.ansi_code, window_.key_display,
            window_.hex_ouput,     window_.oct_output};
  }

  KorvexForm& window_;
  std::string text_;
  std::optional<forms::TextBox::Counterpart> counterpart_;  // the marks of a compare
  int selection_start_;
  int selection_length_;
  std::array<std::string, 10> captions_;
};

// A half-done load would leave a new name beside old figures, or a partial block whose
// write-back would land at the wrong place: everything goes back to the last good state.
void recover(KorvexForm& window, const WindowSnapshot& before, int error_number, const std::string& note = {}) {
  window.app().files().discard_all();
  before.restore();
  std::string text(forms::error_message(error_number));
  if (!note.empty()) text += ". " + note + ".";
  window.app().message_box(text, 0, kTitle);
  window.stat->set_caption("READY");
}

}  // namespace

void run_window_handler(KorvexForm& window, const std::function<void()>& body) {
  const WindowSnapshot before(window);
  try {
    body();
  } catch (const forms::RuntimeError& error) {
    recover(window, before, error.number(), error.note());
  } catch (const std::bad_alloc&) {
    recover(window, before, forms::kOutOfMemory);
  }
}

}  // namespace korvex
