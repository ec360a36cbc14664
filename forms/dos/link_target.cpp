/*
 * Walks the chain of symbolic links that starts at a host path, one lstat and one readlink per
 * link, and gathers what it learns in a single LinkTarget.
 */
#include "forms/dos/link_target.h"

#include <unistd.h>

#include <cerrno>

#include "forms/core/errors.h"

namespace forms {
namespace {

constexpr int kLinkLevels = 40;

// The rule the kernel applies to links in sticky directories, here applied everywhere.
bool link_trusted(HostFs& host, const std::string& link_path, const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat directory {};
  return host.stat(host_parent_of(link_path), directory) == 0 && directory.st_uid == link.st_uid;
}

}  // namespace

std::string host_parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

LinkTarget follow_links(HostFs& host, const std::string& path) {
  LinkTarget target{path, std::nullopt, false, true};
  for (int level = 0;; ++level) {
    struct stat info {};
    if (const int error = host.lstat(target.path, info)) {
      // A dangling link ends here too: path then names the missing target and info stays empty.
      if (error == ENOENT) return target;
      raise_errno(error);
    }
    if (!S_ISLNK(info.st_mode)) {
      target.info = info;
      return target;
    }
    // Tested only when another link turns up, so a file behind exactly 40 links is still reached.
    if (level == kLinkLevels) raise_errno(ELOOP);
    target.through_link = true;
    target.trusted = target.trusted && link_trusted(host, target.path, info);
    std::string link;
    if (const int error = host.readlink(target.path, link)) raise_errno(error);
    // A relative link counts from the directory holding it: "dir/a" linking to "../b" gives
    // "dir/../b", which is not normalised.
    target.path = !link.empty() && link[0] == '/' ? link : host_parent_of(target.path) + "/" + link;
  }
}

}  // namespace forms
