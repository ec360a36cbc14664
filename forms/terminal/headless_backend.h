#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "forms/core/backend.h"

// A backend for tests: a queue of scripted events (and steps to run between them), the last
// frame shown, and the beeps. A loop that asks for more input than the script holds fails
// at once with ScriptExhausted instead of waiting.
namespace forms {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the scripted input ran out while the program waited for more") {}
};

class HeadlessBackend : public Backend {
 public:
  // Script building; each returns *this so that steps chain.
  HeadlessBackend& push(const Event& event);
  HeadlessBackend& key(Key key, std::uint8_t modifiers = 0);
  HeadlessBackend& type(std::string_view cp850_text);  // one character event per byte
  HeadlessBackend& alt(char letter);
  HeadlessBackend& click(int row, int column);
  HeadlessBackend& double_click(int row, int column);
  HeadlessBackend& then(std::function<void()> step);  // runs when the program next waits

  void present(const Screen& screen, const std::optional<Cursor>& cursor) override;
  Event next_event() override;
  // The next scripted event when it stands first in the script; none before a step.
  std::optional<Event> poll_event() override;
  void beep() override { ++beeps_; }
  void suspend() override { ++suspends_; }

  const Screen& frame() const { return frame_; }
  std::string row(int row) const;  // one row of the last frame as UTF-8 glyphs
  std::string frame_text() const { return frame_.to_string(); }
  const std::optional<Cursor>& cursor() const { return cursor_; }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  int presents() const { return presents_; }
  std::size_t pending() const { return script_.size(); }

 private:
  std::deque<std::variant<Event, std::function<void()>>> script_;
  Screen frame_;
  std::optional<Cursor> cursor_;
  int beeps_ = 0;
  int suspends_ = 0;
  int presents_ = 0;
};

}  // namespace forms
