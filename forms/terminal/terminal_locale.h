#pragma once

#include <string_view>

// Whether the terminal takes UTF-8, from the locale the environment names for characters.
namespace forms {

// The locale's name is the first set and non-empty of LC_ALL, LC_CTYPE and LANG; it names
// UTF-8 when its codeset (after the ".", before any "@") is UTF-8 in any spelling ("UTF-8",
// "utf8"). Unset, "C", "POSIX" and names without a codeset are not UTF-8. The name is read,
// not loaded: no locale needs to be installed for it to count.
bool names_utf8_locale(const char* lc_all, const char* lc_ctype, const char* lang);

// names_utf8_locale for this process's environment.
bool environment_names_utf8();

}  // namespace forms
