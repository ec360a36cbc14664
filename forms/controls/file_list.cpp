#include "forms/controls/file_list.h"

#include "forms/controls/list_dos.h"
#include "forms/core/errors.h"
#include "forms/dos/dos_path.h"
#include "forms/dos/list_path.h"

namespace forms {

FileList::FileList(std::string name) : ListBox(std::move(name)) {}

void FileList::attached() {
  path_ = dos_of(*this).current_directory('C');
  // A working directory that cannot be read starts the list empty rather than failing the
  // form's load; running out of memory fails the load.
  try {
    show({path_, pattern_});
  } catch (const RuntimeError& error) {
    if (error.number() == kOutOfMemory) throw;
  }
}

void FileList::set_path(std::string_view text) { change_to({require_list_directory(dos_of(*this), path_, text), pattern_}); }

void FileList::set_pattern(std::string_view text) { change_to({path_, normalise_list_text(text)}); }

void FileList::set_flag(bool& flag, bool on) {
  if (flag == on) return;
  flag = on;
  try {
    show({path_, pattern_});
  } catch (...) {
    flag = !on;
    throw;
  }
}

bool FileList::listed(const DosDirEntry& entry) const {
  if (entry.directory) return false;
  if ((entry.system && !system_) || (entry.hidden && !hidden_) || (entry.read_only && !read_only_)) return false;
  const bool plain = !entry.system && !entry.hidden && !entry.read_only;
  return !plain || normal_ || archive_;
}

std::vector<ListRow> FileList::read(const Listing& listing) const {
  std::vector<ListRow> rows;
  // Read-only files are told apart only when the flags list them differently from the rest.
  const bool with_read_only = !read_only_ || (!normal_ && !archive_);
  for (DosDirEntry& entry : dos_of(*this).read_directory(listing.path, with_read_only)) {
    // Look-alikes ("DATA~2.BIN" beside "DATA.BIN") are listed under the look they share.
    if (!listed(entry)) continue;
    if (matches_pattern(listing.pattern, entry.name) || matches_pattern(listing.pattern, entry.look)) {
      rows.push_back({std::move(entry.name)});
    }
  }
  return rows;
}

void FileList::show(const Listing& wanted) {
  std::vector<ListRow> rows = read(wanted);
  path_ = wanted.path;
  pattern_ = wanted.pattern;
  set_rows(std::move(rows), -1);
}

void FileList::change_to(const Listing& wanted) {
  const bool path_changed = wanted.path != path_;
  const bool pattern_changed = wanted.pattern != pattern_;
  if (!path_changed && !pattern_changed) return;
  show(wanted);
  // Both values are in place before either handler runs, so a handler that reads or assigns
  // them again sees the list as it now is.
  if (path_changed) raise(on_path_change);
  if (pattern_changed) raise(on_pattern_change);
}

void FileList::set_file_name(std::string_view text) {
  const std::string name = normalise_list_text(text);
  const std::size_t apart_at = name.find(';');
  const std::string apart = apart_at == std::string::npos ? "" : name.substr(apart_at);
  // The file part keeps the letters the normalising left alone; the Pattern Change handler
  // decides about the rest.
  const std::string resolved = dos_of(*this).resolve(path_, std::string_view(name).substr(0, apart_at), NameCase::kAsGiven);
  if (std::optional<std::string> directory = dos_of(*this).existing_directory(path_, resolved)) {
    change_to({*directory, pattern_});
    // A directory is never a file to accept, so no entry is chosen for it.
    return;
  }
  const SplitPath split = split_dos_path(resolved);
  const std::optional<std::string> directory = dos_of(*this).existing_directory(path_, split.directory);
  if (!directory) raise_error(kPathNotFound);
  const std::string named = named_entry(text);
  change_to({*directory, split.file + apart});
  if (name.find_first_of("*?;") != std::string::npos) return;
  const int row = row_named(named);
  if (row < 0) return;
  set_highlight(row);
  raise(on_double_click);
}

std::string FileList::named_entry(std::string_view text) const {
  // The text as given, not as normalised: a name cut at 128 characters or without its
  // blanks would name another file than the one the text names.
  if (text.find_first_of("*?;") != std::string_view::npos) return "";
  return dos_of(*this).existing_entry(path_, text).value_or("");
}

int FileList::row_named(const std::string& entry) const {
  const SplitPath split = split_dos_path(entry);
  if (split.directory != path_) return -1;
  for (int row = 0; row < row_count(); ++row) {
    if (rows()[static_cast<std::size_t>(row)].text == split.file) return row;
  }
  return -1;
}

void FileList::set_list_index(int index) {
  if (index < -1 || index >= list_count()) raise_error(kIllegalFunctionCall);
  set_highlight(index);
}

std::string FileList::list(int index) const {
  if (index < 0 || index >= list_count()) raise_error(kIllegalFunctionCall);
  return rows()[static_cast<std::size_t>(index)].text;
}

std::string FileList::file_name() const { return highlight() < 0 ? "" : rows()[static_cast<std::size_t>(highlight())].text; }

void FileList::user_picked(int row) {
  set_highlight(row);
  raise(on_click);
}

void FileList::user_opened() {
  if (highlight() >= 0) raise(on_double_click);
}

}  // namespace forms
