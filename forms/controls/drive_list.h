#pragma once

#include <string>
#include <string_view>

#include "forms/controls/list_box.h"

// The drive list: one row showing the chosen drive ("C:") with a mark that it is a choice.
// Up, Down, Home, End and a typed drive letter choose another drive; a click and Enter step
// to the next one. Choosing a different drive, by the user or by code, raises Change.
namespace forms {

class DriveList : public ListBox {
 public:
  explicit DriveList(std::string name);

  // The chosen drive as "C:"; a new list starts on drive C:.
  std::string drive() const;
  // Chooses the drive named by the first character of `text` (either case). Error 68 for a
  // drive that is not available, leaving the list as it was.
  void set_drive(std::string_view text);

  void paint(Painter& painter) const override;
  bool handle_mouse(const Event& event, int row, int column) override;
  void attached() override;

 protected:
  void user_picked(int row) override;
  void user_opened() override;

 private:
  void choose(char letter);
  int row_of(char letter) const;

  char drive_ = 'C';
};

}  // namespace forms
