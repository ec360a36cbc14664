/*
 * Checks names_utf8_locale against a table of values for LC_ALL, LC_CTYPE and LANG. They are
 * passed as arguments rather than read from the environment, so no case depends on the locale of
 * the machine that runs the test. The first of the three that is neither null nor empty decides
 * alone, and a later one is not consulted even when the deciding one names no codeset.
 */
#include "forms/terminal/terminal_locale.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

// A null pointer stands for a variable that is not set; the failure message prints it as a dash.
struct LocaleCase {
  const char* lc_all;
  const char* lc_ctype;
  const char* lang;
  bool utf8;
};

TEST(TerminalLocale, TheFirstNamedLocaleDecidesByItsCodeset) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "en_GB.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "ja_JP.Utf_8", true},
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "en_US", false},             // no codeset: the locale's own, not UTF-8 here
      {nullptr, nullptr, "en_US.ISO-8859-1", false},
      {nullptr, nullptr, "xx.UTF-88", false},
      {nullptr, nullptr, "xx.UTF", false},
      {nullptr, nullptr, "xx.@UTF-8", false},         // "@" starts the modifier
      {"C", nullptr, "C.UTF-8", false},               // LC_ALL over LANG
      {"", "C.UTF-8", "C", true},                     // an empty variable counts as unset
      {nullptr, "C", "C.UTF-8", false},               // LC_CTYPE over LANG
      {"en_US.UTF-8", "C", "C", true},
  };
  for (const LocaleCase& c : cases) {
    EXPECT_EQ(names_utf8_locale(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace forms
