#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// Where the caret was before the jumps of Go To, Find, F3 and the like, newest last, for
// going back. Each position belongs to the host file it was taken in.
namespace korvex {

class CaretHistory {
 public:
  // The most positions kept; pushing one more forgets the oldest.
  static constexpr std::size_t kDepth = 100;

  // Adds a position, unless it is the one the newest entry already holds.
  void push(const std::string& host_path, std::int64_t position);

  // Takes off and returns the newest position of `host_path`; those of other files stay for
  // when their file is loaded again. nullopt when it holds none of that file.
  std::optional<std::int64_t> pop(const std::string& host_path);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string host_path;
    std::int64_t position;
  };
  std::deque<Entry> entries_;
};

}  // namespace korvex
