#include "editor/edit_history.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

// The history alone: which edits make one step, and the place in the line of steps.
namespace korvex {
namespace {

using std::chrono::milliseconds;
using Time = EditHistory::Time;

// One key's edit: a kind, the text change and when it came.
struct Edit {
  StepKind kind;
  int from;
  std::string removed, inserted;
  Selection before;
  bool follows = true;  // nothing came between it and the edit before
  int at_ms = 0;
};

Edit typed(int at, const std::string& text, int ms = 0) { return {StepKind::kTyping, at, "", text, {at, at}, true, ms}; }
Edit back(int at) { return {StepKind::kBackspace, at - 1, "x", "", {at, at}}; }
Edit del(int at) { return {StepKind::kDelete, at, "x", "", {at, at}}; }

void record(EditHistory& history, const Edit& edit) {
  const int after = edit.from + static_cast<int>(edit.inserted.size());
  history.record_edit(edit.kind, {edit.from, edit.removed, edit.inserted, edit.before, {after, after}}, edit.follows,
                      Time{} + milliseconds(edit.at_ms));
}

// The steps the history holds, oldest first, each as "kind@from -removed +inserted".
std::vector<std::string> steps_of(EditHistory& history) {
  std::vector<std::string> steps;
  while (Step* step = history.to_undo()) {
    steps.insert(steps.begin(), std::to_string(static_cast<int>(step->kind)) + "@" + std::to_string(step->text.from) +
                                    " -" + step->text.removed + " +" + step->text.inserted);
    history.undone();
  }
  while (history.to_redo() != nullptr) history.redone();
  return steps;
}

TEST(EditHistory, KeysThatFollowOneAnotherMakeOneStepUntilSomethingEndsTheRun) {
  const Edit ctrl_v_a{StepKind::kByteCode, 2, "", "A", {2, 2}};
  const Edit paste_p{StepKind::kPaste, 1, "", "p", {1, 1}};
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"typing", {typed(1, "a"), typed(2, "b"), typed(3, "c")}, {"0@1 - +abc"}},
      {"Enter's line end among typed characters", {typed(1, "a"), typed(2, "\r\n"), typed(4, "b")}, {"0@1 - +a\r\nb"}},
      {"overwriting", {{StepKind::kTyping, 1, "q", "a", {1, 1}}, {StepKind::kTyping, 2, "r", "b", {2, 2}}},
       {"0@1 -qr +ab"}},
      {"a pause of a second", {typed(1, "a", 0), typed(2, "b", 999), typed(3, "c", 1999)}, {"0@1 - +ab", "0@3 - +c"}},
      {"something came between", {typed(1, "a"), {StepKind::kTyping, 2, "", "b", {2, 2}, false}},
       {"0@1 - +a", "0@2 - +b"}},
      {"typed elsewhere", {typed(1, "a"), typed(5, "b")}, {"0@1 - +a", "0@5 - +b"}},
      {"typing over a selection starts a step, typing after it joins",
       {typed(1, "a"), {StepKind::kTyping, 2, "sel", "b", {2, 5}}, typed(3, "c")}, {"0@1 - +a", "0@2 -sel +bc"}},
      {"Backspace", {back(5), back(4), back(3)}, {"1@2 -xxx +"}},
      {"Delete", {del(5), del(5)}, {"2@5 -xx +"}},
      {"Backspace after typing is another kind", {typed(1, "a"), back(2)}, {"0@1 - +a", "1@1 -x +"}},
      {"a paste", {paste_p, {StepKind::kPaste, 2, "", "q", {2, 2}}}, {"3@1 - +pq"}},
      {"a new paste", {paste_p, {StepKind::kPaste, 2, "", "q", {2, 2}, false}}, {"3@1 - +p", "3@2 - +q"}},
      {"byte codes are steps each", {ctrl_v_a, {StepKind::kByteCode, 3, "", "B", {3, 3}}}, {"4@2 - +A", "4@3 - +B"}},
  };
  for (const Case& c : cases) {
    EditHistory history;
    for (const Edit& edit : c.edits) record(history, edit);
    EXPECT_EQ(steps_of(history), c.steps) << c.what;
  }
}

TEST(EditHistory, UndoAndRedoMoveThePlaceAndANewChangeDropsWhatCouldBeRedone) {
  EditHistory history;
  EXPECT_EQ(history.to_undo(), nullptr);
  EXPECT_EQ(history.to_redo(), nullptr);
  record(history, typed(0, "a"));
  Step clear;
  clear.kind = StepKind::kClear;
  clear.text = {0, "a", "", {1, 1}, {0, 0}};
  history.record(std::move(clear));
  record(history, typed(0, "b"));
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history.to_undo()->text.inserted, "b");
  history.undone();
  history.undone();
  EXPECT_EQ(history.undoable(), 1u);
  EXPECT_EQ(history.to_redo()->kind, StepKind::kClear);
  history.redone();
  EXPECT_EQ(history.to_redo()->text.inserted, "b");
  // Typing where the undone step stood is a new step, and the undone one is gone.
  record(history, typed(0, "c"));
  EXPECT_EQ(history.to_redo(), nullptr);
  EXPECT_EQ(steps_of(history), (std::vector<std::string>{"0@0 - +a", "5@0 -a +", "0@0 - +c"}));
  // An undo ends the run: typing after a redo is a step of its own.
  history.undone();
  history.redone();
  record(history, typed(1, "d"));
  EXPECT_EQ(history.size(), 4u);
}

TEST(EditHistory, TheOldestStepsGoBeyondTheDepthOrTheMemoryLimit) {
  EditHistory history;
  for (int i = 0; i <= static_cast<int>(EditHistory::kDepth); ++i) record(history, {StepKind::kByteCode, i, "", "x", {i, i}});
  EXPECT_EQ(history.size(), EditHistory::kDepth);
  EXPECT_EQ(steps_of(history).front(), "4@1 - +x") << "the first step went";

  // Large pastes: the newest stays even alone over the limit, every older one goes.
  const std::string mebibyte(1u << 20, 'p');
  EditHistory pastes;
  for (int i = 0; i < 6; ++i) pastes.record_edit(StepKind::kPaste, {0, "", mebibyte, {}, {}}, false, Time{});
  EXPECT_LE(pastes.held_bytes(), EditHistory::kMostBytes);
  EXPECT_EQ(pastes.size(), 3u);
  pastes.record_edit(StepKind::kPaste, {0, "", std::string(5u << 20, 'q'), {}, {}}, false, Time{});
  EXPECT_EQ(pastes.size(), 1u);
  // Steps that could be redone stay too: only done ones give way.
  pastes.undone();
  EXPECT_EQ(pastes.size(), 1u);
  ASSERT_NE(pastes.to_redo(), nullptr);
}

// A thousand loads of a full block each keep the whole window and the directory of their
// file: they must fit, while loads of files in as many directories must not take every
// descriptor the program has.
TEST(EditHistory, AThousandLoadsOfFullBlocksFitButNotAThousandDirectories) {
  WindowPicture picture;
  picture.text = std::string(1000, 'b');
  picture.captions.fill(std::string(20, 'c'));
  LoadRecord record;
  record.hold_filename = "C:\\DATA.BIN";
  record.place.host_path = "/data.bin";
  record.block_length = 1000;
  record.block_as_read = std::string(1000, 'r');
  picture.record = std::make_shared<const LoadRecord>(record);
  const int directories[EditHistory::kDepth] = {};
  const auto load = [&picture](const void* directory) {
    Step step;
    step.kind = StepKind::kLoad;
    step.load = std::make_shared<LoadStep>(LoadStep{picture, [] {}});
    step.held = {directory};
    return step;
  };
  EditHistory one_file;
  for (std::size_t i = 0; i < EditHistory::kDepth; ++i) one_file.record(load(&directories[0]));
  EXPECT_EQ(one_file.size(), EditHistory::kDepth);
  EXPECT_EQ(one_file.held_directories(), 1u);
  EditHistory many_files;
  for (const int& directory : directories) many_files.record(load(&directory));
  EXPECT_EQ(many_files.held_directories(), EditHistory::kMostHeld);
  EXPECT_EQ(many_files.size(), EditHistory::kMostHeld);
}

}  // namespace
}  // namespace korvex
