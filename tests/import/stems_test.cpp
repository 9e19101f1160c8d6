// Stems of the rainfall files and the check of the file-names file's name.
#include "import/stems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace tovrin::import {
namespace {

using Names = std::vector<std::string>;

TEST(Stems, PlainNamesKeepThemselvesOthersAreMadeUnique) {
  static const struct {
    Names names;
    const char* names_file;
    Names stems;
  } cases[] = {
      {{"LONGMNT", "abc", "1234"}, "GAUGES.LST", {"LONGMNT", "abc", "1234"}},
      {{"LONGMONT 2 E", "LONGMONT 3 W"}, "GAUGES.LST", {"LONGMON", "LONGMO2"}},
      // A made stem never takes a plain name that a later station needs.
      {{"LONGMONT 2 E", "LONGMON"}, "GAUGES.LST", {"LONGMO2", "LONGMON"}},
      // Names that differ only in case would be one file on some systems.
      {{"Oxford", "oxford"}, "GAUGES.LST", {"Oxford", "oxford2"}},
      {{"A1", "A-1"}, "GAUGES.LST", {"A1", "A12"}},
      {{"../etc/passwd", "..", ".profile", "a/b"},
       "GAUGES.LST",
       {"etcpass", "STN", "profile", "ab"}},
      {{"Z\xC3\xBC"
        "rich",
        "x\ny", "\x1b[0m"},
       "GAUGES.LST",
       {"Zrich", "xy", "0m"}},
      {{"CON", "nul", "COM1", "LPT9", "COM0"},
       "GAUGES.LST",
       {"CON2", "nul2", "COM12", "LPT92", "COM0"}},
      {{"GAUGES", "LIST"}, "list.dat", {"GAUGES", "LIST2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(assign_stems(c.names, c.names_file), c.stems) << c.names[0];
  }
}

TEST(Stems, TwentyLookAlikesStayShortAndDistinct) {
  Names names;
  for (int n = 1; n <= 20; ++n) names.push_back("STATION " + std::to_string(n));
  const Names stems = assign_stems(names, "GAUGES.LST");
  std::set<std::string> seen;
  for (const std::string& s : stems) {
    EXPECT_TRUE(is_plain_stem(s)) << s;
    std::string upper = s;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_TRUE(seen.insert(upper).second) << s;
  }
  EXPECT_EQ(stems[0], "STATION");
  EXPECT_EQ(stems[1], "STATIO2");
  EXPECT_EQ(stems[9], "STATI10");
}

TEST(NamesFile, OnlyPlainNamesInsideTheFolder) {
  for (const char* good : {"GAUGES.LST", "my gauges.txt", "a", "x..y"}) {
    EXPECT_TRUE(is_safe_file_name(good)) << good;
  }
  for (const char* bad : {"", "../GAUGES.LST", "..", ".hidden", "sub/GAUGES.LST", "/etc/x", "a\\b",
                          "C:x", "tab\there", " lead", "trail "}) {
    EXPECT_FALSE(is_safe_file_name(bad)) << bad;
  }
  EXPECT_TRUE(is_safe_file_name(std::string(40, 'n')));
  EXPECT_FALSE(is_safe_file_name(std::string(41, 'n')));
}

}  // namespace
}  // namespace tovrin::import
