/*
 * Builds made-up terminal entries from maps of names and checks what describe_terminal makes of
 * them: moves, colours, cursor, mouse, keys, modes and size. An entry answers through three
 * callbacks, for strings, for numbers and for filling in parameters, and the tests supply all
 * three. The fill callback writes a visible mark, so an expected "<...>" proves that a string went
 * through it, and plain escape bytes prove that it did not.
 */
#include "forms/terminal/terminal_description.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace forms {
namespace {

using Capabilities = std::map<std::string, std::string>;

// Parametrised strings filled in as readable marks, so that a test sees which went through
// the entry's interpreter: "<cup|4|9>".
std::string marked_fill(const std::string& capability, int first, int second) {
  // The first argument is the entry's string, not its name: with "cup" set to "CUP", a move to (4,
  // 9) gives "<CUP|4|9>".
  return "<" + capability + "|" + std::to_string(first) + "|" + std::to_string(second) + ">";
}

// A made-up entry: the strings of `strings` and the numbers of `numbers`, nothing else.
TerminalDescription described(const Capabilities& strings, const std::map<std::string, int>& numbers = {}) {
  TerminalEntry entry;
  // The map is captured by copy, so the callback stays valid however long the description keeps
  // it. An absent name gives an empty string.
  entry.string = [strings](const char* name) {
    const auto found = strings.find(name);
    return found == strings.end() ? std::string() : found->second;
  };
  entry.number = [numbers](const char* name) {
    const auto found = numbers.find(name);
    // An absent number is -1, which the description passes on as its row count.
    return found == numbers.end() ? -1 : found->second;
  };
  entry.fill = marked_fill;
  return describe_terminal(entry);
}

TEST(TerminalDescription, Ecma48MovesAreWrittenWithoutTheInterpreterAndOthersGoThroughIt) {
  // The %i in these strings counts from one, so the zero-based cell (4, 9) must come out as 5;10.
  const TerminalDescription ecma = described({{"cup", "\033[%i%p1%d;%p2%dH"}, {"hpa", "\033[%i%p1%dG"}});
  EXPECT_EQ(ecma.move(4, 9), "\033[5;10H");
  EXPECT_EQ(ecma.move_in_row(9), "\033[10G");

  // The fill callback gets the zero-based position as it is, and 0 for the parameter that hpa does
  // not use.
  const TerminalDescription other = described({{"cup", "CUP"}, {"hpa", "HPA"}});
  EXPECT_EQ(other.move(4, 9), "<CUP|4|9>");
  EXPECT_EQ(other.move_in_row(9), "<HPA|9|0>");

  EXPECT_FALSE(described({{"cup", "CUP"}}).move_in_row) << "no hpa: no move within a row";
}

TEST(TerminalDescription, TheColourModeFollowsTheColoursCountedAlone) {
  const Capabilities colours = {{"cup", "CUP"}, {"setaf", "AF"}, {"setab", "AB"}};
  const struct {
    Capabilities strings;
    int colours;
    ColourMode mode;
  } cases[] = {
      {colours, 256, ColourMode::kSixteen},
      {colours, 16, ColourMode::kSixteen},
      {colours, 8, ColourMode::kEight},
      {colours, 2, ColourMode::kNone},
      {{{"cup", "CUP"}, {"setaf", "AF"}}, 256, ColourMode::kNone},  // no background colours
  };
  for (const auto& c : cases) {
    // A terminal with few colour pairs loses no colours: the colours are set straight.
    const TerminalDescription description = described(c.strings, {{"colors", c.colours}, {"pairs", 64}});
    EXPECT_EQ(description.colours, c.mode) << c.colours;
    EXPECT_EQ(static_cast<bool>(description.fore), c.mode != ColourMode::kNone) << c.colours;
  }
  // The colour number reaches setaf and setab unchanged, with no "pairs" number in the entry at
  // all.
  const TerminalDescription sixteen = described(colours, {{"colors", 16}});
  EXPECT_EQ(sixteen.fore(12), "<AF|12|0>");
  EXPECT_EQ(sixteen.back(3), "<AB|3|0>");
}

TEST(TerminalDescription, WhatTheEntryLacksFallsBackToWhatItHas) {
  const TerminalDescription full = described({{"cup", "CUP"},    {"civis", "HIDE"},  {"cnorm", "NORM"},
                                              {"cvvis", "VERY"}, {"clear", "CLEAR"}, {"ed", "ED"},
                                              {"bel", "BEL"},    {"flash", "FLASH"}});
  EXPECT_EQ(full.cursor_shape, (std::array<std::string, 3>{"HIDE", "NORM", "VERY"}));
  EXPECT_EQ(full.clear, "CLEAR");
  EXPECT_EQ(full.bell, "BEL");

  // Without cvvis the very visible shape is the normal one, and without civis the hidden shape is
  // empty. Clearing becomes a move to the top left followed by the erase below.
  const TerminalDescription lacking = described({{"cup", "CUP"}, {"cnorm", "NORM"}, {"ed", "ED"}, {"flash", "FLASH"}});
  EXPECT_EQ(lacking.cursor_shape, (std::array<std::string, 3>{"", "NORM", "NORM"}));
  EXPECT_EQ(lacking.clear, "<CUP|0|0>ED");
  EXPECT_EQ(lacking.bell, "FLASH");

  EXPECT_EQ(described({{"cup", "CUP"}}).clear, "") << "no clear and no erase below";
}

TEST(TerminalDescription, TheMouseIsSwitchedAsTheEntrySaysOrInTheReportsItsKeyNames) {
  const struct {
    Capabilities strings;
    std::string on;
    std::string off;
  } cases[] = {
      {{{"kmous", "\033[<"}, {"XM", "SWITCH"}}, "<SWITCH|1|0>", "<SWITCH|0|0>"},
      {{{"kmous", "\033[<"}}, "\033[?1006;1000h", "\033[?1006;1000l"},
      {{{"kmous", "\033[M"}}, "\033[?1000h", "\033[?1000l"},
      {{{"XM", "SWITCH"}}, "", ""},  // no mouse key: no mouse
  };
  // XM wins over the built-in switches and is filled with 1 for on and 0 for off. Without it, the
  // start of kmous picks the report format.
  for (const auto& c : cases) {
    const TerminalDescription description = described(c.strings);
    EXPECT_EQ(description.mouse_on, c.on) << c.on;
    EXPECT_EQ(description.mouse_off, c.off) << c.on;
  }
}

TEST(TerminalDescription, KeysModesAndSizeComeFromTheEntry) {
  const TerminalDescription description =
      described({{"cup", "CUP"}, {"kcuu1", "\033OA"}, {"kHOM5", "\033[1;5H"}, {"smcup", "ON"}, {"rmcup", "OFF"},
                 {"smkx", "KX"}, {"rmkx", "RX"}, {"rmir", "RI"}, {"sgr0", "R0"}},
                {{"lines", 30}, {"cols", 100}});
  // Only two of the nine strings name keys. The size must be asserted before indexing, and the
  // order is not the map's, which sorts kHOM5 before kcuu1.
  ASSERT_EQ(description.keys.size(), 2u);
  EXPECT_EQ(description.keys[0].bytes, "\033OA");
  EXPECT_EQ(description.keys[0].key, Key::kUp);
  EXPECT_EQ(description.keys[1].key, Key::kHome);
  EXPECT_EQ(description.keys[1].modifiers, kCtrl);
  EXPECT_EQ(description.screen_on + description.screen_off, "ONOFF");
  EXPECT_EQ(description.keypad_on + description.keypad_off + description.insert_off + description.reset, "KXRXRIR0");
  EXPECT_EQ(description.rows, 30);
  EXPECT_EQ(description.columns, 100);
  EXPECT_EQ(described({{"cup", "CUP"}}).rows, -1);
}

}  // namespace
}  // namespace forms
