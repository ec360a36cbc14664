#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <unordered_map>

#include "editor/history_steps.h"

// The history of the memory block for undo and redo: a line of steps and a place in it.
// The steps before the place can be undone, the ones after it redone; a new step drops
// those after it. Keys that follow one another build one step, a run. Pure: the caller
// applies the steps and tells the time.
namespace korvex {

class EditHistory {
 public:
  using Time = std::chrono::steady_clock::time_point;

  static constexpr std::size_t kDepth = 1000;            // the most steps kept
  static constexpr std::size_t kMostBytes = 4u << 20;    // what they may hold in all
  static constexpr std::size_t kMostHeld = 64;           // distinct open directories they keep
  static constexpr std::chrono::milliseconds kPause{1000};  // a pause this long ends a run

  // A change of the text by a key at `now`. It joins the run at the top when it is of the
  // same kind, `follows_edit` (nothing came between), goes on where the run stopped
  // (typing and pastes after it, Backspace before it, Delete at its place; never over a
  // selection) and comes within kPause of the run's last change. Otherwise it is a new
  // step, and the start of a run unless it is a byte code or a replacement.
  void record_edit(StepKind kind, TextChange change, bool follows_edit, Time now);

  // A step that no key builds (Clear, a load, a Save): it ends the run.
  void record(Step step);

  // The next change is a step of its own.
  void end_run() { run_open_ = false; }

  // The step that undo would take back, and the one redo would do again; null when none.
  // Its payload may be changed while it is taken back or done again.
  Step* to_undo();
  Step* to_redo();
  // That step was taken back, or done again: the place moves over it and the run ends.
  void undone();
  void redone();

  // No steps: the history starts over.
  void clear() { *this = EditHistory(); }

  std::size_t size() const { return steps_.size(); }
  std::size_t undoable() const { return place_; }
  std::size_t held_bytes() const { return bytes_; }
  std::size_t held_directories() const { return held_.size(); }

 private:
  struct Entry {
    Step step;
    std::size_t bytes = 0;  // step.bytes() when last counted
  };

  bool joins(StepKind kind, const TextChange& change, bool follows_edit, Time now) const;
  void push(Step step);
  void recount(Entry& entry);
  void hold(const Step& step);
  void let_go(const Step& step);
  void drop_redo();
  void trim();

  std::deque<Entry> steps_;
  std::size_t place_ = 0;  // steps_[0, place_) are done
  std::size_t bytes_ = 0;  // of all steps
  std::unordered_map<const void*, int> held_;  // the steps that keep each directory
  bool run_open_ = false;  // the step at the top may grow
  Time last_change_{};     // of the open run
};

}  // namespace korvex
