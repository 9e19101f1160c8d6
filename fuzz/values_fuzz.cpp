// Fuzzes the tasks with arbitrary gauge values and flags: the input is decoded
// into a small well-formed data set (1 to 6 gauges over a few years of
// 1950-1960, values within their field widths, any flag character), written
// as rainfall files, and a fixed dialogue runs every menu choice on it: the
// completeness tables, the two classifications (choices 3 and 4), then a
// patch (of the whole window or of a narrower one) and both classifications
// again (choice 5, which is 3 then 4).
//
// Every such data set is readable, so the run must end normally: exit status
// 0 and the farewell line last.  Half of the runs export their results into
// memory as well: every table must then be whole (each row as many cells as
// its header) and every figure an SVG document, whatever the values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/tovrin.h"
#include "input/file_system.h"
#include "input/rainfall_format.h"
#include "support/rainfall_text.h"

namespace {

constexpr int kFirstYear = 1950;
constexpr int kMaxGauges = 6;
constexpr int kMaxYears = 11;

// Reads the input a byte at a time; zeros once it is used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned next() { return at_ < size_ ? data_[at_++] : 0u; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Mostly blank flags, then the usual "@", "+" and "E", now and then any byte
// that does not end the line.
char flag(unsigned b) {
  if (b < 150) return ' ';
  if (b < 180) return '@';
  if (b < 200) return '+';
  if (b < 220) return 'E';
  const char c = static_cast<char>(b * 7u);
  return c == '\n' ? '#' : c;
}

// A value within a field of `width` columns: small values (ties, zeros) or
// anything from the most negative to the largest that fits.
int value(Bytes& in, int width) {
  const unsigned a = in.next();
  const unsigned b = in.next();
  if (a & 0x80u) return static_cast<int>(b % 4u);
  const int low = width == 5 ? tovrin::rainfall::kLongMin : tovrin::rainfall::kShortMin;
  const int high = width == 5 ? tovrin::rainfall::kLongMax : tovrin::rainfall::kShortMax;
  const unsigned raw = ((a & 0x7fu) << 16) | (b << 8) | in.next();
  return low + static_cast<int>(raw % static_cast<unsigned>(high - low + 1));
}

std::string rainfall_file(Bytes& in, int first, int last) {
  const int width = (in.next() & 1u) ? 5 : 4;
  return tovrin::testing::rainfall_text("F", first, last, width == 5, [&](int, int) {
    tovrin::testing::MonthValue m;
    m.value = value(in, width);
    m.flag = flag(in.next());
    return m;
  });
}

// Cells in each line of a CSV text (CR LF line ends, quoted fields); -1
// when the lines do not all have the same count or a quote is left open.
int cells_per_row(const std::string& text) {
  int row = 1, first = -1;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == ',') ++row;
    if (c == '\n') {
      if (i == 0 || text[i - 1] != '\r' || (first >= 0 && row != first)) return -1;
      first = row;
      row = 1;
    }
  }
  return quoted ? -1 : first;
}

bool whole_export(tovrin::MemoryFileSystem& files) {
  for (const char* csv : {"gauges.csv", "completeness.csv", "patched.csv", "patch_gauges.csv",
                          "patch_passes.csv", "outliers.csv", "biplot.csv", "analyses.csv",
                          "groups.csv"}) {
    if (cells_per_row(files.contents(std::string("x/") + csv)) < 2) return false;
  }
  for (const char* svg : {"completeness.svg", "patch.svg", "biplot-months.svg",
                          "biplot-month-01.svg", "biplot-month-12.svg"}) {
    const std::string text = files.contents(std::string("x/") + svg);
    if (text.rfind("<svg ", 0) != 0 || text.find("</svg>\n") != text.size() - 7) return false;
  }
  const std::string page = files.contents("x/index.html");
  return page.find("</html>") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 4096) return 0;
  Bytes in(bytes, size);
  const int gauges = 1 + static_cast<int>(in.next() % kMaxGauges);
  const int years = 1 + static_cast<int>(in.next() % kMaxYears);
  const unsigned options = in.next();

  tovrin::MemoryFileSystem files;
  std::string names;
  int ISTART = 9999, IEND = 0;
  for (int g = 1; g <= gauges; ++g) {
    const int first = kFirstYear + static_cast<int>(in.next() % 3u);
    const int last = std::max(first, kFirstYear + years - 1 - static_cast<int>(in.next() % 3u));
    ISTART = std::min(ISTART, first);
    IEND = std::max(IEND, last);
    const std::string name = "G" + std::to_string(g) + ".DAT";
    files.add(name, rainfall_file(in, first, last));
    names += name + "\n";
  }
  files.add("NAMES", names);

  // The patch either keeps the window or narrows it to a span inside it.
  std::string narrow = "0\n";
  if (options & 2u) {
    const int start =
        ISTART + static_cast<int>(in.next() % static_cast<unsigned>(IEND - ISTART + 1));
    const int end = start + static_cast<int>(in.next() % static_cast<unsigned>(IEND - start + 1));
    narrow = "1\n" + std::to_string(start) + "\n" + std::to_string(end) + "\n";
  }
  const std::string answers = std::string(options & 1u ? "1" : "0") +
                              "\nNAMES\nfuzz\nOUT\n1\n\n\n3\n0\n4\n0\n2\n" + narrow +
                              "5\n0\n6\n";
  std::istringstream console_in(answers);
  std::ostringstream console_out;
  tovrin::RunOptions run_options;
  if (options & 4u) run_options.export_dir = "x";
  const int status = tovrin::run(console_in, console_out, files, run_options);
  const std::string shown = console_out.str();
  const std::string farewell = " There UGO !\n";
  if (status != 0 || shown.size() < farewell.size() ||
      shown.compare(shown.size() - farewell.size(), farewell.size(), farewell) != 0) {
    __builtin_trap();
  }
  if ((options & 4u) && !whole_export(files)) __builtin_trap();
  return 0;
}
