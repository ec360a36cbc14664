#include "forms/dos/shown_names.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>

#include "forms/core/cp850.h"

namespace forms {
namespace {

char shown_byte(char c) {
  return c == '\\' ? '?' : static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c)));
}

bool is_ascii(char c) { return static_cast<std::uint8_t>(c) < 0x80; }

// Whether a host name's look is `look`. An ASCII byte is one character of code page 850, so
// while the name is ASCII its look is compared byte by byte without being built.
bool looks_like(std::string_view host_name, std::string_view look) {
  for (std::size_t i = 0; i < host_name.size(); ++i) {
    if (!is_ascii(host_name[i])) return shown_name(host_name) == look;
    if (i >= look.size() || shown_byte(host_name[i]) != look[i]) return false;
  }
  return host_name.size() == look.size();
}

// The looks that hold a "~": only they can be a numbered name, and only a host "~" shows as
// one, so the other ASCII names are passed by.
std::vector<std::string> looks_with_tilde(const std::vector<HostDirEntry>& entries) {
  std::vector<std::string> looks;
  for (const HostDirEntry& entry : entries) {
    const std::string& name = entry.name;
    if (name.find('~') == std::string::npos && std::all_of(name.begin(), name.end(), is_ascii)) continue;
    std::string look = shown_name(name);
    if (look.find('~') != std::string::npos) looks.push_back(std::move(look));
  }
  return looks;
}

bool holds(const std::vector<std::string>& looks, const std::string& name) {
  return std::find(looks.begin(), looks.end(), name) != looks.end();
}

// The host names of the entries of one look, in no particular order.
std::vector<std::string_view> names_of_look(const std::vector<HostDirEntry>& entries, std::string_view look) {
  std::vector<std::string_view> names;
  for (const HostDirEntry& entry : entries) {
    if (looks_like(entry.name, look)) names.emplace_back(entry.name);
  }
  return names;
}

// The number that the later entry of `rank` (1 for the second in host order) of a look gets:
// the later entries of one look take the numbers from 2 up in turn, skipping those that
// give a look of another entry. The numbered names of two different looks never meet, so
// the other looks' numbering does not count.
int number_for(const std::string& look, std::size_t rank, const std::vector<std::string>& tilde_looks) {
  int n = 1;
  for (std::size_t given = 0; given < rank;) {
    ++n;
    if (!holds(tilde_looks, numbered_name(look, n))) ++given;
  }
  return n;
}

// A name taken apart as numbered_name(look, n) makes it; nullopt when it is not of that form.
struct Numbered {
  std::string look;
  std::size_t n = 0;
};
std::optional<Numbered> numbered_parts(std::string_view name) {
  constexpr std::size_t kMostDigits = 9;
  const std::size_t dot = name.rfind('.');
  const std::size_t cut = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
  std::size_t digits_at = cut;
  while (digits_at > 0 && name[digits_at - 1] >= '0' && name[digits_at - 1] <= '9') --digits_at;
  const std::size_t digits = cut - digits_at;
  if (digits == 0 || digits > kMostDigits || digits_at == 0 || name[digits_at - 1] != '~') return std::nullopt;
  Numbered parts;
  parts.look = std::string(name.substr(0, digits_at - 1)) + std::string(name.substr(cut));
  for (std::size_t i = digits_at; i < cut; ++i) parts.n = parts.n * 10 + static_cast<std::size_t>(name[i] - '0');
  if (parts.n < 2 || numbered_name(parts.look, static_cast<int>(parts.n)) != name) return std::nullopt;
  return parts;
}

}  // namespace

std::string shown_name(std::string_view host_name) {
  std::string shown = cp850_from_utf8(host_name);
  for (char& c : shown) c = shown_byte(c);
  return shown;
}

std::string numbered_name(const std::string& look, int n) {
  const std::size_t dot = look.rfind('.');
  const std::size_t cut = dot == std::string::npos || dot == 0 ? look.size() : dot;
  return look.substr(0, cut) + "~" + std::to_string(n) + look.substr(cut);
}

std::vector<NamedEntry> named_entries(std::vector<HostDirEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
  std::vector<NamedEntry> named;
  named.reserve(entries.size());
  std::unordered_set<std::string> taken;
  for (HostDirEntry& entry : entries) {
    std::string shown = shown_name(entry.name);
    taken.insert(shown);
    named.push_back({std::move(entry), std::move(shown), {}});
  }
  std::unordered_set<std::string> used;
  for (NamedEntry& each : named) {
    if (used.insert(each.shown).second) continue;
    int n = 2;
    while (taken.count(numbered_name(each.shown, n)) != 0) ++n;
    each.look = each.shown;
    each.shown = numbered_name(each.shown, n);
    taken.insert(each.shown);
    used.insert(each.shown);
  }
  return named;
}

std::optional<std::string> shown_name_among(const std::vector<HostDirEntry>& entries, std::string_view host_name) {
  const bool listed = std::any_of(entries.begin(), entries.end(),
                                  [host_name](const HostDirEntry& entry) { return entry.name == host_name; });
  if (!listed) return std::nullopt;
  std::string look = shown_name(host_name);
  const std::vector<std::string_view> alike = names_of_look(entries, look);
  const auto rank = static_cast<std::size_t>(
      std::count_if(alike.begin(), alike.end(), [host_name](std::string_view name) { return name < host_name; }));
  if (rank == 0) return look;
  return numbered_name(look, number_for(look, rank, looks_with_tilde(entries)));
}

std::optional<std::string> host_name_shown_as(const std::vector<HostDirEntry>& entries, std::string_view shown) {
  // A look is shown only by the first entry of that look.
  std::vector<std::string_view> alike = names_of_look(entries, shown);
  if (!alike.empty()) return std::string(*std::min_element(alike.begin(), alike.end()));
  const std::optional<Numbered> numbered = numbered_parts(shown);
  if (!numbered) return std::nullopt;
  alike = names_of_look(entries, numbered->look);
  const std::vector<std::string> tilde_looks = looks_with_tilde(entries);
  // No entry looks like `shown` (above), so its number is one the look's entries take: the
  // one of the later entry of this rank.
  if (numbered->n > alike.size() + tilde_looks.size() + 1) return std::nullopt;  // more than they take
  std::size_t rank = 0;
  for (std::size_t n = 2; n <= numbered->n; ++n) {
    if (!holds(tilde_looks, numbered_name(numbered->look, static_cast<int>(n)))) ++rank;
  }
  if (rank >= alike.size()) return std::nullopt;
  std::nth_element(alike.begin(), alike.begin() + static_cast<std::ptrdiff_t>(rank), alike.end());
  return std::string(alike[rank]);
}

}  // namespace forms
