#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "editor/load_record.h"

// The main window's block as it stands on the screen: what a failed handler puts back and
// what undoing a load brings back.
namespace korvex {

class KorvexForm;

// Both ends of a text box's selection; the caret alone when they meet.
struct Selection {
  int anchor = 0;
  int caret = 0;
  bool operator==(const Selection&) const = default;
};

struct WindowPicture {
  std::string text;
  Selection selection;
  int top_row = 0;                      // the block's first row in view
  std::array<std::string, 10> captions;  // of window_picture_labels(), in that order
  std::shared_ptr<const LoadRecord> record;  // the window's own, shared
  std::size_t bytes() const;  // what the picture holds, roughly
};

WindowPicture picture_of(KorvexForm& window);

// The block, its caret and view, every figure and reading and the load record as in the
// picture, and the block's marks of a compare made anew; stat is left as it is.
void show_picture(KorvexForm& window, const WindowPicture& picture);

}  // namespace korvex
