#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/controls/list_box.h"

// The directory list: the directories from the root down to the current one (each indented
// one cell more, the current one marked), then the current one's subdirectories by name;
// names starting with "." are left out but can still be assigned. Arrows move the highlight;
// Enter and a double click open the highlighted directory. A new path raises Change.
namespace forms {

class DirList : public ListBox {
 public:
  explicit DirList(std::string name);

  // The current directory as an absolute DOS path ("C:\A\B", "C:\" at the root); a new list
  // starts on the current directory of drive C:.
  const std::string& path() const { return path_; }
  // Moves to the directory `text` names, taken as list_directory() takes it against path().
  // Error 76 when it names none (68 on another drive), or the error reading it raises; the
  // list is then unchanged. Raises Change when the path differs.
  void set_path(std::string_view text);

  // Entries by index: -1 the current directory, -2 its parent and so on up to the root;
  // 0 .. list_count() - 1 the subdirectories.
  int list_count() const { return static_cast<int>(subdirectories_.size()); }
  int list_index() const { return highlight() - ancestor_rows(); }
  // Moves the highlight only, without Change; error 5 outside the entries.
  void set_list_index(int index);
  // The full path of entry `index`, a text set_path() takes back; error 5 outside the entries.
  std::string list(int index) const;

  void attached() override;

 protected:
  void user_opened() override;

 private:
  int ancestor_rows() const { return static_cast<int>(ancestors_.size()); }  // the root to the current one
  bool valid_index(int index) const { return index >= -ancestor_rows() && index < list_count(); }
  void show(std::string path, std::vector<std::string> subdirectories);

  std::string path_;
  std::vector<std::string> ancestors_;       // full paths, the root first, the current one last
  std::vector<std::string> subdirectories_;  // shown names
};

}  // namespace forms
