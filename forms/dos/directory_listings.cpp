/*
 * Lists a host directory once and answers later requests for the same path from memory, storing
 * the entries only after the listing succeeded.
 */
#include "forms/dos/directory_listings.h"

#include "forms/core/errors.h"

namespace forms {

const std::vector<HostDirEntry>& DirectoryListings::of(const std::string& directory) {
  for (const auto& [path, entries] : listed_) {
    if (path == directory) return entries;
  }
  std::vector<HostDirEntry> entries;
  if (const int error = host_.list_directory(directory, entries)) raise_errno(error);
  listed_.emplace_back(directory, std::move(entries));
  return listed_.back().second;
}

}  // namespace forms
