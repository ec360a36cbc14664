#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/korvex_form.h"
#include "forms/controls/command_button.h"
#include "forms/dos/file_place.h"
#include "forms/dos/journal.h"
#include "startup/command_line_load.h"
#include "tests/editor/main_window_fixture.h"
#include "tests/support/dos_name.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_state.h"

// The main window for the tests of the write-back, Save as File and Clear: a block loaded
// and edited by keys, buttons pressed with every message box they show recorded, and the
// files on disk read by plain means.
namespace korvex_test {

// "" when the file holds exactly `expected`, else where it first differs.
inline std::string difference(const std::optional<std::string>& actual, const std::string& expected) {
  if (!actual) return "the file is missing";
  const std::string& bytes = *actual;
  const auto [at, ignored] = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end());
  const auto index = static_cast<std::size_t>(at - bytes.begin());
  if (index == bytes.size() && index == expected.size()) return "";
  if (index == bytes.size() || index == expected.size()) {
    return std::to_string(bytes.size()) + " bytes instead of " + std::to_string(expected.size());
  }
  const auto code = [](char c) { return std::to_string(static_cast<unsigned char>(c)); };
  return "position " + std::to_string(index + 1) + " holds " + code(bytes[index]) + " instead of " + code(expected[index]);
}

inline std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What one scripted write left behind.
struct WriteOutcome {
  std::vector<ShownMessage> messages;
  WindowState before;  // right before the button was pressed
  WindowState after;   // once every message box was closed
  std::optional<std::string> bytes;  // the target's
  std::vector<std::string> names;    // in the target's directory
};

// "" when a failed write was reported in one message box titled "Korvex" with `message`
// and left the window, the target (`old`, nullopt: no file) and the names in its directory
// as they were; otherwise what differs, one line each.
inline std::string failed_write_problems(const WriteOutcome& outcome, const std::string& message,
                                         const std::optional<std::string>& old, const std::vector<std::string>& names) {
  std::string problems;
  const auto expect = [&problems](bool holds, const std::string& what) {
    if (!holds) problems += what + "\n";
  };
  const auto reports = std::count_if(outcome.messages.begin(), outcome.messages.end(),
                                     [](const ShownMessage& m) { return m.title == "Korvex"; });
  expect(reports == 1, "expected one message titled Korvex, saw " + std::to_string(reports));
  expect(!outcome.messages.empty() && outcome.messages.back() == ShownMessage{"Korvex", message},
         "the message box does not say \"" + message + "\"");
  expect(outcome.after == outcome.before, "the window changed");
  expect(outcome.after.stat == "READY", "stat reads \"" + outcome.after.stat + "\"");
  if (old) {
    const std::string wrong = difference(outcome.bytes, *old);
    expect(wrong.empty(), "the target lost its old bytes: " + wrong);
  } else {
    expect(!outcome.bytes, "a target was created");
  }
  expect(outcome.names == names, "other names in the target's directory (a temporary left?)");
  return problems;
}

// The target opened again as the next load opens it, which puts back what a journal left
// by a failed or cut short write holds; then its bytes and the names beside it read anew.
inline void open_again(WriteOutcome& outcome, const std::string& target) {
  if (file_bytes(target)) {
    forms::DosFileSystem dos(forms::real_host_fs());
    forms::FileChannels channels(dos, forms::real_host_fs());
    channels.undo_interrupted_write(channels.resolve(target));
  }
  outcome.bytes = file_bytes(target);
  outcome.names = names_in(std::filesystem::path(target).parent_path());
}

// Leaves the journal of a write of the file at `path` that was killed once the file held
// all its new bytes (what it holds now), before the journal was removed: putting it back
// gives `old_bytes`. The journal names the file by its directory and name, as on a file
// system without birth times.
inline void leave_journal(const std::string& path, const std::string& old_bytes) {
  const std::optional<std::string> now = file_bytes(path);
  if (!now) throw std::runtime_error("no file at " + path);
  const forms::FilePlace place = forms::resolve_place(forms::real_host_fs(), path);
  struct stat directory {};
  if (::fstat(place.dir(), &directory) != 0) throw std::runtime_error("no directory for " + path);
  forms::JournalHeader header;
  header.device = place.info->st_dev;
  header.inode = place.info->st_ino;
  header.old_length = old_bytes.size();
  header.old_mode = place.info->st_mode & 07777;
  header.directory_device = directory.st_dev;
  header.directory_inode = directory.st_ino;
  header.name = place.name;
  header.new_length = now->size();
  header.longest = std::max(now->size(), old_bytes.size());
  forms::Journal journal = forms::Journal::create(forms::real_host_fs(), place, header);
  journal.add_new(0, *now);
  journal.add(0, old_bytes);
  journal.seal();
}

class WriteWindowTest : public MainWindowTest {
 protected:
  // The write-back of the last block of `path` with "xyz" typed at its end, so that the
  // file grows by 3 bytes. `arm` runs right before the button is pressed.
  WriteOutcome write_back_grown(const std::string& path, const std::function<void()>& arm = {}) {
    load(path);
    next(static_cast<int>((std::filesystem::file_size(path) - 1) / 1000));
    edit(1000, 0, "xyz");
    return outcome_of(path, arm, [this] { press('s'); });
  }

  // Save as File of the first block of `source` under the host path `target`.
  // `while_notice_shows` runs once the dialog has closed, before the write.
  WriteOutcome save_block_as(const std::string& source, const std::string& target,
                             const std::function<void()>& while_notice_shows = {}) {
    load(source);
    return outcome_of(target, {}, [&] { save_as(dos_path_of(target), while_notice_shows); });
  }

  WindowState state() const { return window_state(*window); }

  // The first block, loaded the way start-up loads a file named on the command line.
  void load(const std::string& path) { korvex::command_line_load(app, korvex::command_tail_of(dos_path_of(path))); }

  void next(int presses) {
    for (int i = 0; i < presses; ++i) backend.alt('n');
  }

  // Scripts an edit of the block by keys: the caret to `caret`, Delete pressed `deletes`
  // times, then `typed`. Every key's release refreshes byte_in_mem.
  void edit(int caret, int deletes, const std::string& typed) {
    backend.then([this, caret] {
      window->text1->set_focus();
      window->text1->set_selection_start(caret);
    });
    for (int i = 0; i < deletes; ++i) backend.key(forms::Key::kDelete);
    backend.type(typed);
  }

  // Scripts a press of the button with access key `letter` and records the message boxes it
  // shows, if any (up to two questions and an error after them), in `messages`, closing
  // each as OK would, or a question as `yes_to_questions` says.
  void press(char letter) {
    backend.alt(letter);
    for (int box = 0; box < 3; ++box) close_message_if_shown();
  }

  // Scripts Save as File under `dos_name`, typed into the dialog's file-name box; the
  // notice with the full name and any error message after it go to `messages`.
  void save_as(const std::string& dos_name, const std::function<void()>& while_notice_shows = {}) {
    backend.alt('v').type(dos_name).key(forms::Key::kEnter);
    if (while_notice_shows) backend.then(while_notice_shows);
    close_message_if_shown();
    close_message_if_shown();
  }

  // Scripts the answer to the Yes/No question up at that point, if any, as a press of its
  // Yes or No button, recording it in `messages`.
  void answer(bool yes) {
    backend.then([this, yes] {
      const std::optional<ShownMessage> message = message_in_front(app);
      if (!message) return;
      messages.push_back(*message);
      forms::Form& box = *app.shown_forms().back();
      box.get<forms::CommandButton>(yes ? "Yes" : "No").on_click();
    });
    backend.push(forms::Event::resize());
  }

  // While a message box is up: records it and hides it. The scripted resize that follows
  // ends its modal loop, and does nothing when no box was up.
  void close_message_if_shown() {
    backend.then([this] {
      const std::optional<ShownMessage> message = message_in_front(app);
      if (!message) return;
      messages.push_back(*message);
      forms::Form& box = *app.shown_forms().back();
      if (is_question(box)) {
        box.get<forms::CommandButton>(yes_to_questions ? "Yes" : "No").on_click();
      } else {
        box.hide();
      }
    });
    backend.push(forms::Event::resize());
  }

  std::vector<ShownMessage> messages;
  bool yes_to_questions = false;  // how close_message_if_shown answers a Yes/No box

 private:
  static bool is_question(const forms::Form& box) {
    try {
      box.control("Yes");
      return true;
    } catch (const std::out_of_range&) {
      return false;
    }
  }

  WriteOutcome outcome_of(const std::string& target, const std::function<void()>& arm,
                          const std::function<void()>& script_press) {
    WriteOutcome outcome;
    backend.then([this, &outcome, &arm] {
      outcome.before = state();
      if (arm) arm();
    });
    script_press();
    backend.then([this, &outcome] { outcome.after = state(); });
    messages.clear();
    run_script();
    outcome.messages = messages;
    outcome.bytes = file_bytes(target);
    outcome.names = names_in(std::filesystem::path(target).parent_path());
    return outcome;
  }
};

}  // namespace korvex_test
