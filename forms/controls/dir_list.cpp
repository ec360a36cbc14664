#include "forms/controls/dir_list.h"


#include "forms/controls/list_dos.h"
#include "forms/core/errors.h"
#include "forms/dos/dos_path.h"
#include "forms/dos/list_path.h"

namespace forms {

namespace {

constexpr std::uint8_t kOpenGlyph = 0x1F;    // a down triangle: the root, the ancestors, the current one
constexpr std::uint8_t kClosedGlyph = 0x10;  // a right triangle: a subdirectory

// The directories from the root down to `path`, each as a full path.
std::vector<std::string> ancestors_of(const std::string& path) {
  std::vector<std::string> ancestors{path.substr(0, 3)};
  for (std::size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
    ancestors.push_back(path.substr(0, at));
  }
  if (path.size() > 3) ancestors.push_back(path);
  return ancestors;
}

std::vector<std::string> visible_subdirectories(const DosFileSystem& dos, const std::string& path) {
  std::vector<std::string> names;
  for (DosDirEntry& entry : dos.read_directory(path, false)) {
    if (entry.directory && !entry.hidden) names.push_back(std::move(entry.name));
  }
  return names;
}

// Every level is indented one cell more; a row that no longer fits is cut at the list's edge.
ListRow directory_row(int level, std::uint8_t glyph, std::string_view name) {
  const auto indent = static_cast<std::size_t>(level);
  ListRow row{std::string(indent, ' '), indent + 1};
  row.text.push_back(static_cast<char>(glyph));
  row.text += name;
  return row;
}

std::string last_component(const std::string& path) {
  return path.size() <= 3 ? path : path.substr(path.rfind('\\') + 1);
}

}  // namespace

DirList::DirList(std::string name) : ListBox(std::move(name)) {}

void DirList::attached() {
  std::string start = dos_of(*this).current_directory('C');
  std::vector<std::string> subdirectories;
  // A working directory that cannot be read still shows its place, only without children;
  // running out of memory fails the form's load.
  try {
    subdirectories = visible_subdirectories(dos_of(*this), start);
  } catch (const RuntimeError& error) {
    if (error.number() == kOutOfMemory) throw;
  }
  show(std::move(start), std::move(subdirectories));
}

void DirList::set_path(std::string_view text) {
  std::string target = require_list_directory(dos_of(*this), path_, text);
  if (target == path_) return;
  std::vector<std::string> subdirectories = visible_subdirectories(dos_of(*this), target);
  show(std::move(target), std::move(subdirectories));
  raise(on_change);
}

void DirList::show(std::string path, std::vector<std::string> subdirectories) {
  path_ = std::move(path);
  ancestors_ = ancestors_of(path_);
  subdirectories_ = std::move(subdirectories);
  std::vector<ListRow> rows;
  rows.reserve(ancestors_.size() + subdirectories_.size());
  for (std::size_t level = 0; level < ancestors_.size(); ++level) {
    rows.push_back(directory_row(static_cast<int>(level), kOpenGlyph, last_component(ancestors_[level])));
  }
  rows.back().marked = true;
  for (const std::string& name : subdirectories_) {
    rows.push_back(directory_row(ancestor_rows(), kClosedGlyph, name));
  }
  set_rows(std::move(rows), ancestor_rows() - 1);
}

void DirList::set_list_index(int index) {
  if (!valid_index(index)) raise_error(kIllegalFunctionCall);
  set_highlight(index + ancestor_rows());
}

std::string DirList::list(int index) const {
  if (!valid_index(index)) raise_error(kIllegalFunctionCall);
  if (index < 0) return ancestors_[static_cast<std::size_t>(ancestor_rows() + index)];
  return child_path(path_, subdirectories_[static_cast<std::size_t>(index)]);
}

void DirList::user_opened() {
  if (highlight() < 0) return;
  // The directory may have gone since it was listed: refuse with a beep, stay where we are.
  if (!resume_next([this] { set_path(list(list_index())); })) beep();
}

}  // namespace forms
