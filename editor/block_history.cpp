/*
 * Turns changes of the memory block into steps of the window's history. A key's edit and a clear
 * are stored as the text removed, the text inserted and the caret before and after; a load is
 * stored as a picture of the earlier window and the function that repeats it. In each case the
 * earlier state is captured before it is lost.
 */
#include "editor/block_history.h"

#include <memory>
#include <string>
#include <utility>

#include "editor/korvex_form.h"
#include "editor/window_picture.h"

namespace korvex {

namespace {

StepKind step_kind(forms::TextEdit::Kind kind) {
  using Kind = forms::TextEdit::Kind;
  switch (kind) {
    case Kind::kTyped: return StepKind::kTyping;
    case Kind::kErasedBefore: return StepKind::kBackspace;
    case Kind::kErasedAfter: return StepKind::kDelete;
    case Kind::kPasted: return StepKind::kPaste;
    case Kind::kByteCode: return StepKind::kByteCode;
    case Kind::kReplaced: return StepKind::kReplace;
  }
  // Reached only by a value outside the enumerators, which then counts as typing.
  return StepKind::kTyping;
}

}  // namespace

void record_edit(KorvexForm& window, const forms::TextEdit& edit) {
  // Inserting 3 bytes at 10 puts the caret at 13; a pure deletion leaves it at from.
  const int after = edit.from + static_cast<int>(edit.inserted.size());
  TextChange change{edit.from, std::string(edit.removed), std::string(edit.inserted),
                    {edit.anchor_before, edit.caret_before}, {after, after}};
  window.history.record_edit(step_kind(edit.kind), std::move(change), edit.follows_edit, window.clock());
}

void load_as_step(KorvexForm& window, std::function<void()> load) {
  WindowPicture before = picture_of(window);
  load();
  Step step;
  step.kind = StepKind::kLoad;
  // The directories the two records hold: the one before, and the one `load` captured.
  if (before.record) step.held.push_back(before.record->place.directory.get());
  if (window.load_record()) step.held.push_back(window.load_record()->place.directory.get());
  // Moved only now, because before.record is still read above.
  step.load = std::make_shared<LoadStep>(LoadStep{std::move(before), std::move(load)});
  window.history.record(std::move(step));
}

void clear_as_step(KorvexForm& window) {
  forms::TextBox& text1 = *window.text1;
  if (text1.text().empty()) return;
  Step step;
  step.kind = StepKind::kClear;
  // Filled in before set_text, which discards the text and selection recorded here.
  step.text = TextChange{0, text1.text(), "", {text1.anchor(), text1.caret()}, {0, 0}};
  text1.set_text("");
  window.history.record(std::move(step));
}

}  // namespace korvex
