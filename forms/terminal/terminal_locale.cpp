/*
 * Picks the locale name that counts, cuts out its codeset and compares that with "utf8", ignoring
 * case, hyphens and underscores.
 */
#include "forms/terminal/terminal_locale.h"

#include <cstdlib>

namespace forms {
namespace {

bool is_utf8_codeset(std::string_view codeset) {
  std::string_view::size_type matched = 0;
  constexpr std::string_view kUtf8 = "utf8";
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    // The length test comes first and guards the index: "utf88" fails here, while "utf" fails at
    // the end for being too short.
    if (matched == kUtf8.size() || lower != kUtf8[matched]) return false;
    ++matched;
  }
  return matched == kUtf8.size();
}

}  // namespace

bool names_utf8_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = "";
  for (const char* candidate : {lc_all, lc_ctype, lang}) {
    // The first name found decides alone: LC_ALL=C hides a UTF-8 LANG.
    if (candidate != nullptr && *candidate != '\0') {
      name = candidate;
      break;
    }
  }
  std::string_view locale(name);
  const auto dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale.substr(dot + 1);
  // Without an "@", find gives npos and the whole codeset stays; "UTF-8@euro" becomes "UTF-8".
  codeset = codeset.substr(0, codeset.find('@'));
  return is_utf8_codeset(codeset);
}

bool environment_names_utf8() {
  // getenv returns null for an unset variable, which is skipped like an empty one.
  return names_utf8_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

}  // namespace forms
