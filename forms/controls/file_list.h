#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/dos/dos_fs.h"
#include "forms/controls/list_box.h"

// The file list: the regular files of its path whose shown names match its pattern, sorted
// by name, filtered by the attribute flags. The user picks an entry with the keys or a click
// (Click) and accepts one with a double click or Enter (Double Click). Path and Pattern
// raise Path Change and Pattern Change when code or the user changes them.
namespace forms {

class FileList : public ListBox {
 public:
  explicit FileList(std::string name);

  // The directory listed, as DirList::path(); a new list starts on C:'s current directory.
  const std::string& path() const { return path_; }
  // As DirList::set_path; raises Path Change when the path differs. Nothing is selected after.
  void set_path(std::string_view text);

  // ";"-separated patterns, "*.*" at first; stored normalised. Raises Pattern Change when
  // it differs; a Pattern Change handler may assign it again.
  const std::string& pattern() const { return pattern_; }
  void set_pattern(std::string_view text);

  // Which entries are listed: plain files when normal or archive is on; read-only, hidden
  // (a name starting with ".") and system files (neither regular file nor directory: FIFOs,
  // devices, sockets) only when their flag is on as well. Changing a flag reads the list again.
  bool normal() const { return normal_; }
  bool archive() const { return archive_; }
  bool read_only() const { return read_only_; }
  bool hidden() const { return hidden_; }
  bool system() const { return system_; }
  void set_normal(bool on) { set_flag(normal_, on); }
  void set_archive(bool on) { set_flag(archive_, on); }
  void set_read_only(bool on) { set_flag(read_only_, on); }
  void set_hidden(bool on) { set_flag(hidden_, on); }
  void set_system(bool on) { set_flag(system_, on); }

  // The entries by index from 0; -1 is no selection (after every new read). Error 5 for an
  // index outside them.
  int list_count() const { return row_count(); }
  int list_index() const { return highlight(); }
  void set_list_index(int index);
  std::string list(int index) const;

  // The selected entry's name, "" when none is selected.
  std::string file_name() const;
  // Takes a typed name apart into Path and Pattern (error 76 when its directory part does
  // not exist, nothing changed) and reads the list again. A name without "*", "?" and ";"
  // that is not a directory then selects the entry that the text, exactly as given, names
  // (the exact host name first, as opening it would) and raises Double Click; when the
  // text names none of the listed entries, nothing is selected.
  void set_file_name(std::string_view text);

  void attached() override;

 protected:
  void user_picked(int row) override;
  void user_opened() override;

 private:
  struct Listing {
    std::string path;
    std::string pattern;
  };
  void set_flag(bool& flag, bool on);
  bool listed(const DosDirEntry& entry) const;
  // The canonical path of the existing entry a File Name text names, "" for none.
  std::string named_entry(std::string_view text) const;
  // The row of a canonical path in the list as shown, -1 when it is not listed.
  int row_named(const std::string& entry) const;
  std::vector<ListRow> read(const Listing& listing) const;
  // Reads `wanted`, then shows it with nothing selected; raises nothing.
  void show(const Listing& wanted);
  // Shows `wanted` when it differs, then raises Path Change and Pattern Change as they changed.
  void change_to(const Listing& wanted);

  std::string path_;
  std::string pattern_ = "*.*";
  bool normal_ = true;
  bool archive_ = true;
  bool read_only_ = true;
  bool hidden_ = false;
  bool system_ = false;
};

}  // namespace forms
