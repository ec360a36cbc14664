#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "forms/dos/host_fs.h"

// The host directories listed during one lookup, so that finding a path lists each
// directory on the way once even when several steps need it (the working directory's shown
// path and the components of a name below it). It lives for one call only: the next call
// lists again, so that the names follow a directory that changed in between.
namespace forms {

class DirectoryListings {
 public:
  explicit DirectoryListings(HostFs& host) : host_(host) {}
  DirectoryListings(const DirectoryListings&) = delete;
  DirectoryListings& operator=(const DirectoryListings&) = delete;

  HostFs& host() const { return host_; }

  // The entries of a host directory, listed on the first request; a failed listing raises
  // its errno's error and is tried again on the next request.
  const std::vector<HostDirEntry>& of(const std::string& directory);

 private:
  HostFs& host_;
  std::deque<std::pair<std::string, std::vector<HostDirEntry>>> listed_;  // references stay valid
};

}  // namespace forms
