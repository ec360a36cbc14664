#include "forms/dos/list_path.h"

#include "forms/core/errors.h"
#include "forms/dos/dos_path.h"

namespace forms {

std::optional<std::string> list_directory(const DosFileSystem& dos, std::string_view current, std::string_view text) {
  const std::string normalised = normalise_list_text(text);
  if (normalised != text) {
    // Normalising would drop blanks, brackets or length that a host name may really have.
    if (auto as_given = dos.existing_directory(current, text); as_given && *as_given == text) return as_given;
  }
  return dos.existing_directory(current, normalised);
}

std::string require_list_directory(const DosFileSystem& dos, std::string_view current, std::string_view text) {
  // The list's own directory is not looked up again: a list whose directory was removed
  // meanwhile must still take its own path back without an error.
  if (text == current || dos.resolve(current, normalise_list_text(text)) == current) return std::string(current);
  std::optional<std::string> found = list_directory(dos, current, text);
  if (!found) raise_error(kPathNotFound);
  return *found;
}

}  // namespace forms
