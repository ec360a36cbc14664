/*
 * Keeps the positions of all files in one bounded list, newest at the back, which push() trims at
 * the front and pop() searches from the back.
 */
#include "editor/caret_history.h"

#include <iterator>

namespace korvex {

void CaretHistory::push(const std::string& host_path, std::int64_t position) {
  if (!entries_.empty() && entries_.back().host_path == host_path && entries_.back().position == position) return;
  entries_.push_back({host_path, position});
  if (entries_.size() > kDepth) entries_.pop_front();
}

std::optional<std::int64_t> CaretHistory::pop(const std::string& host_path) {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->host_path != host_path) continue;
    const std::int64_t position = entry->position;
    // base() lies one element after its reverse iterator, hence the std::next.
    entries_.erase(std::next(entry).base());
    return position;
  }
  return std::nullopt;
}

}  // namespace korvex
