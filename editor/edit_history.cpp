/*
 * Keeps the steps in one deque that place_ divides into done and redoable ones. record_edit either
 * grows the top step through join or hands a new one to push, which drops the redoable steps,
 * counts the new one and trims the oldest. To undo or redo, the caller fetches the step, applies
 * it, then calls undone or redone to move the place. bytes_ and held_ must change with every step
 * added or removed, since trim relies on them.
 */
#include "editor/edit_history.h"

namespace korvex {

namespace {

bool no_selection(const Selection& selection) { return selection.anchor == selection.caret; }

// Whether `change` goes on where the run `top` of `kind` stopped.
bool goes_on(StepKind kind, const TextChange& top, const TextChange& change) {
  // The change must begin with the bare caret exactly where the run left it.
  if (!no_selection(change.before) || change.before != top.after) return false;
  const auto end_of_inserted = top.from + static_cast<int>(top.inserted.size());
  switch (kind) {
    case StepKind::kTyping:
    case StepKind::kPaste: return change.from == end_of_inserted;
    case StepKind::kBackspace:
      // After a Backspace that removed the byte at 12, the next removes one byte at 11, and 11 + 1
      // = 12 joins.
      return change.inserted.empty() && change.from + static_cast<int>(change.removed.size()) == top.from;
    case StepKind::kDelete: return change.inserted.empty() && change.from == top.from;
    default: return false;
  }
}

void join(StepKind kind, TextChange& top, TextChange&& change) {
  if (kind == StepKind::kBackspace) {
    // Backspace eats leftwards, so the newly removed text goes in front to keep the text's order.
    top.from = change.from;
    top.removed.insert(0, change.removed);
  } else {
    top.removed += change.removed;
    top.inserted += change.inserted;
  }
  top.after = change.after;
}

}  // namespace

// Counts string lengths, not capacities; held directories have their own limit through held_.
std::size_t Step::bytes() const {
  std::size_t total = sizeof(Step) + text.removed.size() + text.inserted.size();
  if (load) total += sizeof(LoadStep) + load->before.bytes();
  if (save) {
    total += sizeof(SaveStep) + save->dos_name.size() + save->place.host_path.size() + save->former_bytes.size() +
             save->record_before.hold_filename.size() + save->record_before.place.host_path.size() +
             save->record_before.block_as_read.size();
  }
  return total;
}

bool EditHistory::joins(StepKind kind, const TextChange& change, bool follows_edit, Time now) const {
  // With steps left to redo the change may not join: it has to go through push, which drops them.
  if (!run_open_ || !follows_edit || place_ != steps_.size() || steps_.empty()) return false;
  const Step& top = steps_.back().step;
  return top.kind == kind && now - last_change_ < kPause && goes_on(kind, top.text, change);
}

void EditHistory::record_edit(StepKind kind, TextChange change, bool follows_edit, Time now) {
  if (joins(kind, change, follows_edit, now)) {
    Entry& top = steps_.back();
    join(kind, top.step.text, std::move(change));
    recount(top);
    trim();
  } else {
    Step step;
    step.kind = kind;
    step.text = std::move(change);
    push(std::move(step));
  }
  run_open_ = kind != StepKind::kByteCode && kind != StepKind::kReplace;
  last_change_ = now;
}

void EditHistory::record(Step step) {
  push(std::move(step));
  run_open_ = false;
}

Step* EditHistory::to_undo() { return place_ > 0 ? &steps_[place_ - 1].step : nullptr; }

Step* EditHistory::to_redo() { return place_ < steps_.size() ? &steps_[place_].step : nullptr; }

void EditHistory::undone() {
  // The caller may have changed the payload while applying the step, so its size is counted again.
  if (place_ > 0) recount(steps_[--place_]);
  run_open_ = false;
}

void EditHistory::redone() {
  if (place_ < steps_.size()) recount(steps_[place_++]);
  run_open_ = false;
  trim();
}

void EditHistory::push(Step step) {
  drop_redo();
  hold(step);
  // Entered with 0 bytes, so that recount subtracts nothing and adds the full size.
  steps_.push_back({std::move(step), 0});
  recount(steps_.back());
  place_ = steps_.size();
  trim();
}

void EditHistory::hold(const Step& step) {
  for (const void* key : step.held) ++held_[key];
}

void EditHistory::let_go(const Step& step) {
  for (const void* key : step.held) {
    // A key leaves held_ with the last step that holds it, so held_.size() is the number of
    // distinct keys.
    const auto it = held_.find(key);
    if (it != held_.end() && --it->second == 0) held_.erase(it);
  }
}

void EditHistory::recount(Entry& entry) {
  bytes_ -= entry.bytes;
  entry.bytes = entry.step.bytes();
  bytes_ += entry.bytes;
}

void EditHistory::drop_redo() {
  while (steps_.size() > place_) {
    bytes_ -= steps_.back().bytes;
    let_go(steps_.back().step);
    steps_.pop_back();
  }
}

// The oldest steps go first; the step done last stays whatever it holds, and so does every
// step that could be redone.
void EditHistory::trim() {
  while (place_ > 1 && (steps_.size() > kDepth || bytes_ > kMostBytes || held_.size() > kMostHeld)) {
    bytes_ -= steps_.front().bytes;
    let_go(steps_.front().step);
    steps_.pop_front();
    // Removing the front shifts all indexes down: 1001 steps with place_ 1001 become 1000 with
    // place_ 1000.
    --place_;
  }
}

}  // namespace korvex
