#include "editor/block_history.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"

namespace korvex {

// Only the block goes: the figures and byte_in_mem keep the old block's values, so a
// write-back right after fills the old block's place with blanks.
void new_bt_click(KorvexForm& window) { clear_as_step(window); }

}  // namespace korvex
