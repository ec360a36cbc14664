#pragma once

#include <optional>
#include <string>

#include "editor/history_steps.h"

// Writing the block back into its file at its place, and putting back what a write-back
// replaced.
namespace korvex {

class KorvexForm;

struct WriteBackResult {
  bool written = false;           // false when an answer was No
  std::optional<SaveStep> saved;  // what undoing it needs; none without a load record or
                                  // when the file could not be read (opened write-only)
};

// Writes byte_in_mem bytes of the block from start_byte on, asking first where the write
// would not simply put the block's bytes back; the block as read is then the block. In a
// read-only run it says so and writes nothing. Raises what the file services raise.
WriteBackResult write_back(KorvexForm& window);

// Undoes `saved`: asks "Put back the N bytes ...", and on Yes writes the file's former
// bytes back at their place and cuts it to its former length when the Save made it longer,
// with the write-back's checks (another file or other contents there: asked again) and its
// roll-back on failure. The block keeps its text; its record is again the one from before
// the Save. False when nothing was written (an answer No, the file gone, a read-only run).
bool put_back_saved_bytes(KorvexForm& window, const SaveStep& saved);

// The identity to record after a write through a descriptor that saw `written`: the file at
// `place` now when it is that file, else `before` (another file took its place).
forms::FileIdentity identity_after_write(forms::FileChannels& files, const forms::FilePlace& place,
                                         const forms::FileIdentity& written, const forms::FileIdentity& before);

}  // namespace korvex
