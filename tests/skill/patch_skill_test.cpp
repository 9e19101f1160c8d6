// How far the patch is off, measured on data whose answers are known, and
// on the two example networks (where the patch must beat both simple fills).
#include "skill/patch_skill.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "completeness/gauge_fixture.h"
#include "input/file_system.h"
#include "input/reader.h"
#include "text/lines.h"

namespace tovrin {
namespace {

namespace fs = std::filesystem;

using testing::Gauges;

// Four gauges over 1950-1969: A irregular, B and D exactly twice A, C the
// same value in every year of a calendar month.
Gauges known_network() {
  Gauges g(4);
  for (int year = 1950; year <= 1969; ++year) {
    testing::Months a, twice, seasonal;
    for (int month = 1; month <= kMonths; ++month) {
      a[month - 1] = (year * 37 + month * 53) % 97 + 3;
      twice[month - 1] = 2 * a[month - 1];
      seasonal[month - 1] = 10 + 7 * month;
    }
    g.year(year, 1, a).year(year, 2, twice).year(year, 3, seasonal).year(year, 4, twice);
  }
  return g;
}

PatchSkill measure(const GaugeData& data, int first, int last, const SkillOptions& options) {
  auto work = std::make_unique<PatchWork>();
  return check_patch(data, YearWindow::of(first, last), options, *work);
}

TEST(CheckPatch, WhereTheAnswerIsKnownTheSimpleFillsAreExact) {
  const Gauges g = known_network();
  const PatchSkill skill = measure(g.data(), 1950, 1969, {0.05f, 3, 1});
  ASSERT_EQ(skill.gauges.size(), 4u);
  for (const GaugeSkill& gauge : skill.gauges) {
    EXPECT_EQ(gauge.hidden, 3 * 12) << "5 % of 240 values, three times";
  }
  EXPECT_EQ(skill.all.hidden, 4 * 36);
  // B is twice A (and D): the best neighbour is exact.
  const FillErrors& b = skill.gauges[1].of(FillMethod::kBestNeighbour);
  EXPECT_EQ(b.rmse, 0.0f);
  EXPECT_EQ(b.mae, 0.0f);
  EXPECT_EQ(b.bias, 0.0f);
  // C repeats its months: the month mean is exact, and the patch nearly so.
  const FillErrors& c = skill.gauges[2].of(FillMethod::kMonthMean);
  EXPECT_EQ(c.rmse, 0.0f);
  EXPECT_EQ(c.bias, 0.0f);
  // A's months vary from year to year: the month mean is not exact.
  EXPECT_GT(skill.gauges[0].of(FillMethod::kMonthMean).rmse, 5.0f);
  // Pooled errors are those of every hidden value together.
  const FillErrors& all = skill.all.of(FillMethod::kBestNeighbour);
  EXPECT_LE(all.mae, all.rmse);
  EXPECT_GE(all.rmse, 0.0f);
}

TEST(CheckPatch, TheSameSeedGivesTheSameTableAndAnotherSeedAnotherHiddenSet) {
  const Gauges g = known_network();
  auto table = [&](std::uint64_t seed) {
    const PatchSkill skill = measure(g.data(), 1950, 1969, {0.05f, 3, seed});
    std::ostringstream out;
    write_patch_skill(skill, g.data(), out);
    return out.str();
  };
  const std::string first = table(1);
  EXPECT_EQ(table(1), first);
  EXPECT_NE(table(2), first);
  EXPECT_NE(first.find(" all"), std::string::npos);
}

TEST(CheckPatch, AGaugeWithTooFewObservedValuesHidesNone) {
  Gauges g = known_network();
  for (int year = 1950; year <= 1969; ++year) {
    for (int month = 1; month <= kMonths; ++month) {
      if (year > 1950 || month > 10) g.flag(year, 3, month, '@');  // 10 observed values left
    }
  }
  const PatchSkill skill = measure(g.data(), 1950, 1969, {0.05f, 2, 7});
  EXPECT_EQ(skill.gauges[2].hidden, 0);
  EXPECT_EQ(skill.gauges[0].hidden, 2 * 12);
  std::ostringstream out;
  write_patch_skill(skill, g.data(), out);
  EXPECT_NE(out.str().find("\n    C" + std::string(16, ' ') + "0\n"), std::string::npos)
      << out.str();

  const PatchSkill none = measure(g.data(), 1950, 1969, {0.004f, 1, 7});
  EXPECT_FALSE(none.anything_hidden()) << "0.4 % of 240 is less than one value";
}

// The table keeps a blank before every field whatever the errors' and the
// intervals' size, and a bias that rounds to zero from below prints as 0.0.
TEST(CheckPatchTable, FieldsNeverRunTogether) {
  const Gauges g = known_network();
  static const struct {
    FillErrors errors;
    float width;         // the mean width of the intervals, one measured
    const char* fields;  // what gauge A's row shows after its letter, blank-separated
  } cases[] = {
      {{14.1f, 9.4f, -0.6f}, 45.5f, "36 14.1 9.4 -0.6"},
      {{12.0f, 3.0f, -0.04f}, 0.0f, "36 12.0 3.0 0.0"},
      {{12.0f, 3.0f, -0.04f}, 98765.4f, "36 12.0 3.0 0.0"},
      {{12575.6f, 9511.5f, -1303.2f}, 45.5f, "36 12575.6 9511.5 -1303.2"},
      {{21678.9f, 17568.9f, 0.0f}, 45.5f, "36 21678.9 17568.9 0.0"},
      {{1234567.0f, 999999.9f, -99999.9f}, 3456789.5f, "36 1234567.0 999999.9 -99999.9"},
  };
  for (const auto& c : cases) {
    PatchSkill skill;
    skill.window = YearWindow::of(1950, 1969);
    GaugeSkill a;
    a.gauge = 1;
    a.hidden = 36;
    a.errors = {c.errors, c.errors, c.errors};
    a.interval.add({0, 1}, 1);
    a.interval.width_sum = c.width;
    skill.gauges = {a};
    skill.all = a;
    std::ostringstream out;
    write_patch_skill(skill, g.data(), out);
    const std::string table = out.str();
    const std::size_t row = table.find("    A ");
    ASSERT_NE(row, std::string::npos) << table;
    std::istringstream fields(table.substr(row + 6, table.find('\n', row) - row - 6));
    std::string shown, word;
    while (fields >> word) shown += (shown.empty() ? "" : " ") + word;
    const std::string three = std::string(c.fields).substr(3);
    char interval[40];
    std::snprintf(interval, sizeof interval, " 100.0 %.1f", static_cast<double>(c.width));
    EXPECT_EQ(shown, std::string("36 ") + three + " " + three + " " + three + interval) << table;
  }
  // The usual sizes keep the usual layout.
  PatchSkill skill;
  skill.window = YearWindow::of(1950, 1969);
  GaugeSkill a;
  a.gauge = 1;
  a.hidden = 117;
  a.errors = {FillErrors{14.1f, 9.4f, -0.6f}, FillErrors{27.0f, 18.6f, -0.7f},
              FillErrors{13.4f, 8.7f, -0.8f}};
  a.interval = {200, 181, 9100.0f};
  skill.gauges = {a};
  skill.all = a;
  std::ostringstream out;
  write_patch_skill(skill, g.data(), out);
  EXPECT_NE(out.str().find("                         ------- patch -------  ---- month mean -----"
                           "  --- best neighbour ---  - 90 % interval -\n"
                           " gauge label     hidden     rmse    mae   bias     rmse    mae   bias"
                           "     rmse    mae   bias    inside    width\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("     117     14.1    9.4   -0.6     27.0   18.6   -0.7     13.4    8.7"
                           "   -0.8      90.5     45.5\n"),
            std::string::npos)
      << out.str();
}

// ---------------------------------------------------------------------------
// The example networks

struct Network {
  const char* folder;
  int first_year;
  int last_year;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads an example network with the program's own reader.
std::unique_ptr<GaugeData> load(const Network& net) {
  const fs::path folder = fs::path(__FILE__).parent_path() / "../../examples" / net.folder;
  MemoryFileSystem files;
  const std::string names = slurp(folder / "GAUGES.TXT");
  std::istringstream list(names);
  for (std::string name; std::getline(list, name);) {
    name = trim_trailing(name);
    if (!name.empty()) files.add(name, slurp(folder / name));
  }
  auto data = std::make_unique<GaugeData>();
  YearWindow window;
  std::istringstream names_file(names);
  std::ostringstream report, console;
  read_gauges(*data, window, names_file, files, report, console, ReadRequest{});
  return data;
}

class PatchQuality : public ::testing::TestWithParam<Network> {};

TEST_P(PatchQuality, BeatsMonthMeanAndBestNeighbour) {
  const Network& net = GetParam();
  std::unique_ptr<GaugeData> data = load(net);
  ASSERT_GE(data->gauge_count, 10) << net.folder;
  const PatchSkill skill = measure(*data, net.first_year, net.last_year, SkillOptions{});
  std::ostringstream table;
  write_patch_skill(skill, *data, table);
  std::printf("%s\n%s\n", net.folder, table.str().c_str());
  const float patch = skill.all.of(FillMethod::kPatch).rmse;
  EXPECT_LE(patch, 0.85f * skill.all.of(FillMethod::kMonthMean).rmse);
  EXPECT_LE(patch, 0.95f * skill.all.of(FillMethod::kBestNeighbour).rmse);
}

INSTANTIATE_TEST_SUITE_P(ExampleNetworks, PatchQuality,
                         ::testing::Values(Network{"colorado_frontrange", 1931, 1997},
                                           Network{"uk_metoffice", 1961, 2020}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
}  // namespace tovrin
