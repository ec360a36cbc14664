#include "forms/controls/file_list.h"

#include "forms/core/errors.h"
#include "forms/dos/dos_path.h"
#include "forms/dos/list_path.h"

namespace forms {

FileList::FileList(std::string name) : ListBox(ControlKind::kFileList, std::move(name)) {}

void FileList::attached() {
  path_ = dos().current_directory('C');
  // A working directory that cannot be read starts the list empty rather than failing the
  // form's load.
  resume_next([this] { show({path_, pattern_}); });
}

void FileList::set_path(std::string_view text) { change_to({require_list_directory(dos(), path_, text), pattern_}); }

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
  for (DosDirEntry& entry : dos().read_directory(listing.path, with_read_only)) {
    if (listed(entry) && matches_pattern(listing.pattern, entry.name)) rows.push_back({std::move(entry.name)});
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
  const std::string resolved = dos().resolve(path_, std::string_view(name).substr(0, apart_at));
  if (std::optional<std::string> directory = dos().existing_directory(path_, resolved)) {
    change_to({*directory, pattern_});
    // A directory is never a file to accept, so no entry is chosen for it.
    return;
  }
  const SplitPath split = split_dos_path(resolved);
  const std::optional<std::string> directory = dos().existing_directory(path_, split.directory);
  if (!directory) raise_error(kPathNotFound);
  change_to({*directory, split.file + apart});
  if (name.find_first_of("*?;") == std::string::npos && list_count() > 0) {
    set_highlight(0);
    raise(on_double_click);
  }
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
