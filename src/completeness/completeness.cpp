#include "completeness/completeness.h"

#include <vector>

#include "numeric/convert.h"
#include "text/layout.h"

namespace tovrin {

namespace {

constexpr char kPressEnter[] = " Strike the ENTER key when you are ready to go on";

bool intact(char flag) { return flag == kObservedFlag; }

// MAT4(K, I): month K, gauge I, month capacity first.
int& mat4(int* MAT4, int K, int I) { return MAT4[(I - 1) * kMonths + (K - 1)]; }

// Percentage of intact values in every year slot, ten slots to a row; the
// title's years are fixed text while the rows cover all 200 slots.
void year_table(const GaugeData& data, int* MAT3, int NSTAT, int NMON, Console& console) {
  static const fmt::Layout kTitle{"(25(/),A//A/)"};
  static const fmt::Layout kRow{"(11I5)"};
  static const fmt::Layout kCount{"(/A,I3/A/)"};
  std::ostream& out = console.out();
  fmt::write(out, kTitle,
             {" Percentage of Intact data in each year from 1900 to 1999",
              "         0    1    2    3    4    5    6    7    8    9"});
  const float TOT = static_cast<float>(NSTAT * NMON);
  int N100 = 0;
  for (int J = 1; J <= kYearSlots; ++J) {
    int KNT = 0;
    for (int I = 1; I <= NSTAT; ++I) {
      for (int K = 1; K <= NMON; ++K) KNT += intact(data.JCODE(J, I, K)) ? 1 : 0;
    }
    MAT3[J - 1] = intact_percentage(KNT, TOT);
    if (MAT3[J - 1] == 100) ++N100;
    if (J % 10 == 0) {
      std::vector<fmt::Item> row{IBASE + J - 10};
      for (int L = J - 9; L <= J; ++L) row.emplace_back(MAT3[L - 1]);
      fmt::write(out, kRow, row);
    }
  }
  fmt::write(out, kCount, {" The Number of Years with Intact Data is", N100, kPressEnter});
}

// Percentage of intact values per month and gauge over the window.  The
// gauge numbers start in column 10 and the percentages in column 11, so
// each number stands one column left of its percentages.
void window_table(const GaugeData& data, int* MAT4, int NSTART, int NEND, int NSTAT, int NMON,
                  Console& console) {
  static const fmt::Layout kTitle{"(A,I4,A,I4//A/A,20I5)"};
  static const fmt::Layout kRow{"(I5,5X,20I5)"};
  static const fmt::Layout kClosing{"(/A)"};
  std::ostream& out = console.out();
  fmt::write_list(out, {" Computing ..."});
  const float TOT = static_cast<float>(NEND - NSTART + 1);
  for (int I = 1; I <= NSTAT; ++I) {
    for (int K = 1; K <= NMON; ++K) {
      int KNT = 0;
      for (int J = NSTART; J <= NEND; ++J) KNT += intact(data.JCODE(J, I, K)) ? 1 : 0;
      mat4(MAT4, K, I) = intact_percentage(KNT, TOT);
    }
  }
  std::vector<fmt::Item> title{" Percentage of Intact Data per Station and Month between ",
                               IBASE + NSTART - 1,
                               " and ",
                               IBASE + NEND - 1,
                               "            <------   Stations   ------>",
                               " Months  "};
  for (int I = 1; I <= NSTAT; ++I) title.emplace_back(I);
  fmt::write(out, kTitle, title);
  fmt::write_list(out, {});
  for (int K = 1; K <= NMON; ++K) {
    std::vector<fmt::Item> row{K};
    for (int I = 1; I <= NSTAT; ++I) row.emplace_back(mat4(MAT4, K, I));
    fmt::write(out, kRow, row);
  }
  fmt::write(out, kClosing, {kPressEnter});
}

}  // namespace

int intact_percentage(int KNT, float TOT) {
  if (!(TOT > 0.0f)) return 0;
  const float percent = static_cast<float>(KNT) * 100.0f / TOT + 0.1f;
  return trunc_to_int(percent);
}

void tab1(const GaugeData& data, int* MAT3, int* MAT4, int NSTART, int NEND, int NSTAT, int NMON,
          Console& console) {
  year_table(data, MAT3, NSTAT, NMON, console);
  console.pause();
  window_table(data, MAT4, NSTART, NEND, NSTAT, NMON, console);
  console.pause();
}

void aver(const GaugeData& data, float* AVE, int NSTART, int NEND, int NSTAT, int NMON, int IPATCH,
          std::ostream& NOUT) {
  // A year enters the averages when every flag of every gauge is blank, or
  // every year once the data are patched.  Each AVE element is a 32-bit sum
  // taken in year order, divided at the end by the number of years used.
  static const fmt::Layout kSpacing{"(//)"};
  static const fmt::Layout kYear{"(/1X,A,I5/)"};
  static const fmt::Layout kValues{"(1X,12(I5,A1))"};
  static const fmt::Layout kRunning{"(/1X,A,I3)"};
  static const fmt::Layout kTotal{"(//2X,A,I4//)"};
  static const fmt::Layout kBanner{"(A/A/A//)"};
  constexpr char kHashes[] =
      " # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # # ";
  auto ave = [AVE](int K, int I) -> float& { return AVE[(I - 1) * kMonths + (K - 1)]; };

  int NINT = 0;
  int NOTINT = 0;
  for (int I = 1; I <= NSTAT; ++I) {
    for (int K = 1; K <= NMON; ++K) ave(K, I) = 0.0f;
  }
  fmt::write(NOUT, kSpacing, {});
  std::vector<fmt::Item> line;
  line.reserve(static_cast<std::size_t>(2 * NMON));
  for (int J = NSTART; J <= NEND; ++J) {
    fmt::write(NOUT, kYear, {"DATA FOR YEAR", IBASE + J - 1});
    bool year_intact = true;
    for (int I = 1; I <= NSTAT; ++I) {
      line.clear();
      for (int K = 1; K <= NMON; ++K) {
        line.emplace_back(data.IDATA(J, I, K));
        line.emplace_back(data.JCODE(J, I, K));
        if (!intact(data.JCODE(J, I, K))) year_intact = false;
      }
      fmt::write(NOUT, kValues, line);
    }
    const bool summed = year_intact || IPATCH == 1;
    if (year_intact) {
      ++NINT;
    } else if (IPATCH == 1) {
      ++NOTINT;
    }
    if (summed) {
      for (int I = 1; I <= NSTAT; ++I) {
        for (int K = 1; K <= NMON; ++K)
          ave(K, I) = ave(K, I) + static_cast<float>(data.IDATA(J, I, K));
      }
    }
    fmt::write(NOUT, kRunning, {"CURRENT TOTAL OF INTACT YEARS IS", NINT});
  }
  fmt::write(NOUT, kTotal, {"THE NUMBER OF YEARS WITH INTACT DATA IS", NINT});
  float divisor = static_cast<float>(NINT);
  if (IPATCH == 1) {
    divisor = divisor + static_cast<float>(NOTINT);
    fmt::write(
        NOUT, kBanner,
        {kHashes, " # # # # # THESE DATA HAVE BEEN ROUGHLY PATCHED FOR CLASSIFICATION # # # # # ",
         kHashes});
  }
  for (int I = 1; I <= NSTAT; ++I) {
    for (int K = 1; K <= NMON; ++K) ave(K, I) = ave(K, I) / divisor;
  }
}

}  // namespace tovrin
