#include "forms/dos/shown_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace forms {
namespace {

// Host names whose looks collide in every way numbering meets: one look three times, looks
// that are themselves numbered names of another, extensions, names starting with a dot,
// characters code page 850 lacks and a backslash (both show as "?").
const std::vector<std::string> kPool = {
    "data", "Data", "DATA", "DATA~2", "data~3", "x.bin", "X.BIN", "x~2.bin", ".x", ".X", "\u4E2D", "\\",
};

// Every shown name the pool's entries could get, and near misses: numbers that are not
// given ("~1", "~02", "~"), too high, and a number in the wrong place.
std::vector<std::string> probes() {
  std::set<std::string> names = {"DATA~1", "DATA~02", "DATA~", "X.BIN~2", "~2.BIN", "DATA~999999999", "DATA~99999999999"};
  for (const std::string& host_name : kPool) {
    const std::string look = shown_name(host_name);
    names.insert(look);
    for (int n = 2; n <= 5; ++n) names.insert(numbered_name(look, n));
  }
  return {names.begin(), names.end()};
}

// The one-name lookups give every subset of the pool, listed in any order, the names the
// whole listing gives, and find no entry for a name nobody shows.
TEST(ShownNames, OneNameLookupsAgreeWithTheWholeListing) {
  const std::vector<std::string> candidates = probes();
  for (std::size_t subset = 1; subset < (std::size_t{1} << kPool.size()); ++subset) {
    std::vector<HostDirEntry> entries;
    for (std::size_t i = kPool.size(); i-- > 0;) {  // the reverse of host order: order must not count
      if ((subset >> i & 1) != 0) entries.push_back({kPool[i], HostDirEntry::Type::kRegular});
    }
    std::set<std::string> shown;
    for (const NamedEntry& named : named_entries(entries)) {
      SCOPED_TRACE("subset " + std::to_string(subset) + ", " + named.entry.name + " shown as " + named.shown);
      EXPECT_EQ(shown_name_among(entries, named.entry.name), named.shown);
      EXPECT_EQ(host_name_shown_as(entries, named.shown), named.entry.name);
      shown.insert(named.shown);
    }
    for (const std::string& name : candidates) {
      if (shown.count(name) == 0) {
        EXPECT_EQ(host_name_shown_as(entries, name), std::nullopt) << subset << " " << name;
      }
    }
    for (const std::string& host_name : kPool) {
      const bool listed = std::any_of(entries.begin(), entries.end(),
                                      [&host_name](const HostDirEntry& entry) { return entry.name == host_name; });
      if (!listed) {
        EXPECT_EQ(shown_name_among(entries, host_name), std::nullopt) << subset << " " << host_name;
      }
    }
  }
}

}  // namespace
}  // namespace forms
