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
      // Stations that would share a stem keep what tells them apart.
      {{"LONGMONT 2 E", "LONGMONT 3 W"}, "GAUGES.LST", {"LONGM2E", "LONGM3W"}},
      {{"LONGMONT 2 E", "LONGMONT 2 W", "LONGMONT 3"},
       "GAUGES.LST",
       {"LONGM2E", "LONGM2W", "LONGMO3"}},
      {{"RIVERSIDE NORTH STATION", "RIVERSIDE SOUTH STATION"},
       "GAUGES.LST",
       {"RINORTH", "RISOUTH"}},
      {{"STATION ALPHA 1", "STATION ALPHA 2", "STATION BETA", "STATION 12", "STATION 13"},
       "GAUGES.LST",
       {"STATIO1", "STATIO2", "STABETA", "STATI12", "STATI13"}},
      // A made stem never takes a plain name that a later station needs.
      {{"LONGMONT 2 E", "LONGMON"}, "GAUGES.LST", {"LONGT2E", "LONGMON"}},
      // Identifiers, mostly digits, by their end.
      {{"GB000056225", "GB000056226"}, "GAUGES.LST", {"0056225", "0056226"}},
      {{"GB000056225", "US000056225"}, "GAUGES.LST", {"GB56225", "US56225"}},
      {{"USC00053005", "USW00053005"}, "GAUGES.LST", {"USC3005", "USW3005"}},
      {{"055116", "USC00055116"}, "GAUGES.LST", {"055116", "0055116"}},
      // Letters in UTF-8 as plain letters.
      {{"Oxf\xC3\xB6rd", "\xC3\x86" "bel\xC3\xB8", "Stra\xC3\x9F" "e",
        "\xC5\x81\xC3\xB3" "d\xC5\xBA", "Bra\xC8\x99ov", "\xE6\x9D\xB1\xE4\xBA\xAC 7"},
       "GAUGES.LST",
       {"Oxford", "AEbelo", "Strasse", "Lodz", "Brasov", "7"}},
      // Names that differ only in case would be one file on some systems.
      {{"Oxford", "oxford"}, "GAUGES.LST", {"Oxford", "oxford2"}},
      {{"A1", "A-1"}, "GAUGES.LST", {"A1", "A12"}},
      {{"../etc/passwd", "..", ".profile", "a/b"},
       "GAUGES.LST",
       {"etcpass", "STN", "profile", "ab"}},
      {{"Z\xC3\xBC"
        "rich",
        "x\ny", "\x1b[0m", "Z\xFCrich"},
       "GAUGES.LST",
       {"Zurich", "xy", "0m", "Zrich"}},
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
  EXPECT_EQ(stems[0], "STATIO1");
  EXPECT_EQ(stems[1], "STATIO2");
  EXPECT_EQ(stems[9], "STATI10");
  EXPECT_EQ(stems[19], "STATI20");
}

// A network of thousands: look-alike names, identifiers that share their
// ends, a name written three times.  Every stem is plain and none is
// another's, case ignored.
TEST(Stems, ThousandsOfStationsStayDistinct) {
  Names names;
  for (int n = 1; n <= 3000; ++n) names.push_back("STATION " + std::to_string(n));
  for (int n = 1; n <= 2000; ++n) {
    const std::string number = std::to_string(1000000 + n).substr(1);
    names.push_back("AR000" + number);
    names.push_back("BR000" + number);
  }
  for (int k = 0; k < 3; ++k) names.push_back("Valley Farm");
  const Names stems = assign_stems(names, "GAUGES.LST");
  ASSERT_EQ(stems.size(), names.size());
  std::set<std::string> seen;
  for (const std::string& s : stems) {
    EXPECT_TRUE(is_plain_stem(s)) << s;
    std::string upper = s;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    EXPECT_TRUE(seen.insert(upper).second) << s;
  }
  EXPECT_EQ(stems[2999], "STA3000");
  EXPECT_EQ(stems[3000], "A000001");  // AR000000001 and BR000000001
  EXPECT_EQ(stems[3001], "B000001");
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
