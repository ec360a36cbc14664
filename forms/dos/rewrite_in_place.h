#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "forms/dos/host_fs.h"

namespace forms {

// Replaces the contents of the existing regular file at `path` (no symbolic link) by
// `bytes` in place, so that every name of the file sees them. `expected` is the file as
// lstat saw it; another file found at `path` raises 75. The old contents are kept aside
// until the new ones are synced and put back, with the old length and mode, when a step
// fails; the first error is raised. Set-user-ID and set-group-ID bits never carry over to
// the new contents (the kernel clears them on a write except for root, so they are cleared
// here first when we are root).
void rewrite_in_place(HostFs& host, const std::string& path, const struct stat& expected, std::string_view bytes);

}  // namespace forms
