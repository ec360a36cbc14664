#pragma once

#include <functional>

#include "forms/controls/text_box.h"

// How the changes of the memory block become steps of the window's history.
namespace korvex {

class KorvexForm;

// An edit of text1 (its On Edit), at the window's clock: a key's change of the block.
void record_edit(KorvexForm& window, const forms::TextEdit& edit);

// Runs `load`, which loads another block into the window, as a step: undoing it shows the
// window as it was before, redoing it runs `load` again. Nothing is recorded when it raises.
void load_as_step(KorvexForm& window, std::function<void()> load);

// Clear: the block emptied as a step.
void clear_as_step(KorvexForm& window);

}  // namespace korvex
