#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "editor/file_search.h"

// What the main window shows while a search or a compare runs: nothing for the first half
// second, then "SEARCHING n%" (or what the caller names) in stat; from then on Esc stops it.
namespace korvex {

class KorvexForm;

class SearchProgressView {
 public:
  explicit SearchProgressView(KorvexForm& window, std::string doing = "SEARCHING");
  ~SearchProgressView();  // stat back as it was
  SearchProgressView(const SearchProgressView&) = delete;
  SearchProgressView& operator=(const SearchProgressView&) = delete;

  // For search_file: shows the share done, and false once Esc was pressed. Other keys
  // pressed meanwhile are dropped; a request to end the program ends the search too.
  bool operator()(std::int64_t done, std::int64_t total);

  SearchProgress callback() {
    return [this](std::int64_t done, std::int64_t total) { return (*this)(done, total); };
  }

 private:
  bool escape_pressed();

  KorvexForm& window_;
  std::string doing_;
  std::string stat_before_;
  std::chrono::steady_clock::time_point started_;
  int shown_percent_ = -1;
};

}  // namespace korvex
