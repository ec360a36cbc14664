/*
 * Plays a script of events and steps in the order they were added, and keeps the last frame
 * presented for inspection. The builder methods append to one queue, and both event calls consume
 * it from the front. The waiting call runs the steps it meets on its way to an event, while the
 * polling call leaves a step in place.
 */
#include "forms/terminal/headless_backend.h"

#include "forms/core/cp850.h"

namespace forms {

HeadlessBackend& HeadlessBackend::push(const Event& event) {
  script_.emplace_back(event);
  return *this;
}

HeadlessBackend& HeadlessBackend::key(Key key, std::uint8_t modifiers) { return push(Event::key_press(key, modifiers)); }

HeadlessBackend& HeadlessBackend::type(std::string_view cp850_text) {
  for (const char c : cp850_text) push(Event::character(static_cast<std::uint8_t>(c)));
  return *this;
}

HeadlessBackend& HeadlessBackend::alt(char letter) { return push(Event::alt(letter)); }

HeadlessBackend& HeadlessBackend::click(int row, int column) { return push(Event::click(row, column)); }

HeadlessBackend& HeadlessBackend::double_click(int row, int column) { return push(Event::double_click(row, column)); }

HeadlessBackend& HeadlessBackend::then(std::function<void()> step) {
  script_.emplace_back(std::move(step));
  return *this;
}

void HeadlessBackend::present(const Screen& screen, const std::optional<Cursor>& cursor) {
  frame_ = screen;
  cursor_ = cursor;
  ++presents_;
}

Event HeadlessBackend::next_event() {
  while (!script_.empty()) {
    auto next = std::move(script_.front());
    // The item leaves the queue before it runs, so a step can append to the script itself, and one
    // that throws is not run again.
    script_.pop_front();
    if (auto* event = std::get_if<Event>(&next)) return *event;
    std::get<std::function<void()>>(next)();
  }
  throw ScriptExhausted();
}

std::optional<Event> HeadlessBackend::poll_event() {
  if (script_.empty() || !std::holds_alternative<Event>(script_.front())) return std::nullopt;
  const Event event = std::get<Event>(script_.front());
  script_.pop_front();
  return event;
}

std::string HeadlessBackend::row(int row) const { return utf8_from_cp850(frame_.row_bytes(row)); }

}  // namespace forms
