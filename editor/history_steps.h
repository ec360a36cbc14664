#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/load_record.h"
#include "editor/window_picture.h"
#include "forms/dos/channels.h"
#include "forms/dos/file_place.h"

// The steps of the memory block's history: what each kind of change keeps so that it can
// be taken back and done again.
namespace korvex {

enum class StepKind : std::uint8_t {
  kTyping,     // typed characters and Enter's line ends; a run, which may start over a selection
  kBackspace,  // a run of Backspace
  kDelete,     // a run of Delete
  kPaste,      // one paste
  kByteCode,   // one byte typed as Ctrl+V and its code
  kClear,      // Clear
  kLoad,       // another block loaded: Open File, Next, Prev, Go To, Find
  kSave,       // the write-back
  kReplace,    // one Replace or Replace All
};

// The kinds that are changes of the text alone, kept as a TextChange.
constexpr bool is_text_change(StepKind kind) { return kind <= StepKind::kClear || kind == StepKind::kReplace; }

// At offset `from` the bytes `removed` gave way to `inserted`.
struct TextChange {
  int from = 0;
  std::string removed;
  std::string inserted;
  Selection before;  // the selection the change was made in
  Selection after;
};

// A load: the window as it was before it, and the load itself, to be made again.
struct LoadStep {
  WindowPicture before;
  std::function<void()> load_again;
};

// A write-back: what the file held where the block went, to be put back.
struct SaveStep {
  std::string dos_name;           // hold_filename at the Save
  forms::FilePlace place;         // where the file is, its directory held
  std::int64_t start = 1;         // the first position written
  std::int64_t count = 0;         // the bytes written
  std::string former_bytes;       // what the file held from `start` on, as far as it reached
  std::int64_t former_length = 0;
  forms::FileIdentity written;    // the file as the Save left it
  LoadRecord record_before;       // the load record before the Save: the block as read
};

struct Step {
  StepKind kind = StepKind::kTyping;
  TextChange text;                 // the text kinds
  std::shared_ptr<LoadStep> load;  // kLoad
  std::shared_ptr<SaveStep> save;  // kSave
  std::vector<const void*> held;   // the open directories the payload keeps, as keys
  std::size_t bytes() const;       // what the step holds, roughly
};

}  // namespace korvex
