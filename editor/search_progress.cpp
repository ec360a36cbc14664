/*
 * Shows a running search's progress in stat and lets Esc stop it. The constructor keeps stat's
 * caption and the start time, each call checks the clock, repaints and then polls for keys, and
 * the destructor restores the caption even when an exception ends the search.
 */
#include "editor/search_progress.h"

#include <optional>
#include <utility>

#include "editor/korvex_form.h"

namespace korvex {

namespace {

constexpr std::chrono::milliseconds kQuietTime{500};

}  // namespace

SearchProgressView::SearchProgressView(KorvexForm& window, std::string doing)
    : window_(window),
      doing_(std::move(doing)),
      stat_before_(window.stat->caption()),
      started_(std::chrono::steady_clock::now()) {}

SearchProgressView::~SearchProgressView() { window_.stat->set_caption(stat_before_); }

bool SearchProgressView::operator()(std::int64_t done, std::int64_t total) {
  // No event is polled during the quiet time, so an Esc pressed early stays queued until a later
  // call.
  if (std::chrono::steady_clock::now() - started_ < kQuietTime) return true;
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
  // The shown percentage starts at -1, so 0% is painted too; after that, only a changed figure
  // costs a repaint.
  if (percent != shown_percent_) {
    shown_percent_ = percent;
    window_.stat->set_caption(doing_ + " " + std::to_string(percent) + "%");
    window_.app().refresh(window_);
  }
  return !escape_pressed();
}

bool SearchProgressView::escape_pressed() {
  while (const std::optional<forms::Event> event = window_.app().backend().poll_event()) {
    if (event->type == forms::Event::Type::kQuit) throw forms::QuitRequested();
    if (event->type == forms::Event::Type::kKey && event->key == forms::Key::kEscape) return true;
  }
  return false;
}

}  // namespace korvex
