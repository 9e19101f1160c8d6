// Degenerate data sets through every menu choice: each run must end at the
// menu as usual, and the report (or the console, for the tables and the
// patch) must say what happened.  Under the sanitizer build these runs also
// show that no choice reads out of bounds or converts a not-a-number value.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hardening/run_fixture.h"
#include "text/answers.h"

namespace tovrin {
namespace {

using testing::Gauge;
using testing::TovrinRun;

int rain(int y, int k) { return (y * 37 + k * 53) % 200 + 5; }

// Gauge g (from 0) of four over 1950-1955 with its own values.
Gauge own(int g) {
  return Gauge(1950, 1955).values([g](int y, int k) { return rain(y + g, k + 3 * g); });
}

using DataSet = std::function<void(TovrinRun&)>;

void four(TovrinRun& r, const std::function<Gauge(int)>& gauge) {
  for (int g = 0; g < 4; ++g) {
    r.gauge(std::string(1, static_cast<char>('A' + g)) + ".DAT", gauge(g));
  }
}

const std::map<std::string, DataSet>& data_sets() {
  static const std::map<std::string, DataSet> sets = {
      {"a gauge without an observed value",
       [](TovrinRun& r) { four(r, [](int g) { return g == 2 ? own(g).flags('@') : own(g); }); }},
      {"all gauges equal",
       [](TovrinRun& r) { four(r, [](int) { return own(0).flag(1951, 3, 'E'); }); }},
      {"one gauge",
       [](TovrinRun& r) { r.gauge("A.DAT", own(0).flag(1951, 3, 'E').flag(1952, 4, '@')); }},
      {"two gauges",
       [](TovrinRun& r) {
         r.gauge("A.DAT", own(0).flag(1951, 3, 'E'));
         r.gauge("B.DAT", own(1).flag(1952, 4, '@'));
       }},
      {"one year",
       [](TovrinRun& r) {
         four(r, [](int g) {
           return Gauge(1950, 1950)
               .values([g](int y, int k) { return rain(y + g, k); })
               .flag(1950, g + 1, g == 2 ? '@' : ' ');
         });
       }},
      {"every flag @", [](TovrinRun& r) { four(r, [](int g) { return own(g).flags('@'); }); }},
      {"every value zero",
       [](TovrinRun& r) { four(r, [](int g) { return own(g).values(0).flag(1951, 2, '+'); }); }},
      {"a single intact year",
       [](TovrinRun& r) {
         four(r, [](int g) {
           Gauge x = own(g);
           for (int y = 1950; y <= 1955; ++y) {
             if (y != 1952) x.flag(y, g + 1, 'E');
           }
           return x;
         });
       }},
      {"no intact year",
       [](TovrinRun& r) {
         four(r, [](int g) {
           Gauge x = own(g);
           for (int y = 1950; y <= 1955; ++y) x.flag(y, (g + y) % 12 + 1, 'E');
           return x;
         });
       }},
  };
  return sets;
}

// Every choice, the classifications also after a patch, and a window
// narrowed to one year through the patch and every classification.
const std::map<std::string, std::string>& scripts() {
  static const std::map<std::string, std::string> answers = {
      {"1", "1\n\n\n6\n"},
      {"2", "2\n0\n6\n"},
      {"3", "3\n0\n6\n"},
      {"4", "4\n0\n6\n"},
      {"5", "5\n0\n6\n"},
      {"2 3", "2\n0\n3\n0\n6\n"},
      {"2 4", "2\n0\n4\n0\n6\n"},
      {"2 5", "2\n0\n5\n0\n6\n"},
      {"one year", "2\n1\n1950\n1950\n3\n0\n4\n0\n5\n0\n1\n\n\n6\n"},
  };
  return answers;
}

TEST(DegenerateData, EveryChoiceEndsAtTheMenu) {
  for (const auto& [data, make] : data_sets()) {
    for (const auto& [script, answers] : scripts()) {
      TovrinRun r;
      make(r);
      r.answers(answers);
      EXPECT_EQ(r.status, kExitOk) << data << ", choices " << script;
      EXPECT_EQ(r.last_console_line(), " There UGO !") << data << ", choices " << script;
    }
  }
}

TEST(DegenerateData, TheOutputSaysWhatHappened) {
  struct Case {
    const char* data;
    const char* script;
    bool on_console;  // else in the report
    std::string text;
    int times;  // how often it appears
  };
  const std::string no_biplot_12 = " NO INTACT YEARS - CANNOT COMPUTE THE BIPLOT";
  const std::vector<Case> cases = {
      {"a gauge without an observed value", "1", true, "    1       100  100    0  100\n", 1},
      {"a gauge without an observed value", "2", true,
       " Gauge  3 has no observed value in the window; its values become 0\n", 1},
      {"a gauge without an observed value", "4", false, no_biplot_12, 12},
      {"a gauge without an observed value", "2 4", false,
       " THE TWO BIG PRINCIPAL COMPONENTS FOR STATIONS", 12},
      {"all gauges equal", "4", false, "IFAULT = 1 - RETURNING FROM STATEMENT 100", 72},
      {"one gauge", "5", false, " LESS THAN TWO STATIONS - CANNOT COMPUTE THE BIPLOT", 13},
      {"one gauge", "2 5", false, " LESS THAN TWO STATIONS - CANNOT COMPUTE THE BIPLOT", 13},
      {"one gauge", "2", true, "         1    0.0000\n", 1},
      {"two gauges", "5", false, " LESS THAN TWO GROUPS - CANNOT CALL KMEANS", 13},
      {"one year", "4", false, " Not enough data : nyear =  1 nstat=  4", 11},
      {"one year", "2", true, " Data count is low:  number of intact rows = 11", 1},
      {"every flag @", "3", false, "  THE NUMBER OF YEARS WITH INTACT DATA IS   0", 1},
      {"every flag @", "4", false, no_biplot_12, 12},
      {"every flag @", "2", true, " has no observed value in the window", 4},
      {"every value zero", "4", false,
       " THE LARGEST TWO SINGULAR VALUES ARE:\n\n        0.00        0.00", 12},
      {"a single intact year", "3", false, "  THE NUMBER OF YEARS WITH INTACT DATA IS   1", 1},
      {"no intact year", "3", false, "  THE NUMBER OF YEARS WITH INTACT DATA IS   0", 1},
      {"no intact year", "2 3", false, " THESE DATA HAVE BEEN ROUGHLY PATCHED FOR CLASSIFICATION",
       1},
      {"a gauge without an observed value", "one year", false,
       " Not enough data : nyear =  1 nstat=  4", 24},
  };
  for (const Case& c : cases) {
    TovrinRun r;
    data_sets().at(c.data)(r);
    r.answers(scripts().at(c.script));
    const std::string text = c.on_console ? r.console : r.report();
    int times = 0;
    for (std::size_t at = text.find(c.text); at != std::string::npos;
         at = text.find(c.text, at + 1)) {
      ++times;
    }
    EXPECT_EQ(times, c.times) << c.data << ", choices " << c.script << ": " << c.text;
  }
}

TEST(DegenerateData, FullCapacityRunsThroughEveryChoice) {
  // Twenty gauges (and a twenty-first name, never read) over all 200 year
  // slots, 4- and 5-digit files with values at the ends of their fields.
  TovrinRun r;
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int g = 1; g <= 21; ++g) {
    const bool five = g % 2 == 0;
    Gauge x(1899, 2098);
    x.values([&](int, int) {
      const unsigned v = next() % 50;
      if (v == 0) return five ? 99999 : 9999;
      if (v == 1) return five ? -9999 : -999;
      return static_cast<int>(next() % 3000);
    });
    for (int y = 1899; y <= 2098; ++y) {
      for (int k = 1; k <= 12; ++k) {
        const unsigned v = next() % 40;
        if (v < 3) x.flag(y, k, "@+E"[v]);
      }
    }
    if (five) x.five_digits();
    std::string name = "G";
    name += std::to_string(g);
    r.gauge(name + ".DAT", x);
  }
  r.answers("1\n\n\n5\n0\n2\n0\n5\n0\n6\n");
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.last_console_line(), " There UGO !");
  EXPECT_TRUE(r.report_has(" DATA FOR YEAR 2098\n"));
  EXPECT_FALSE(r.report_has("G21.DAT"));
}

}  // namespace
}  // namespace tovrin
