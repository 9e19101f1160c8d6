#include "input/reader.h"

#include <algorithm>
#include <vector>

#include "input/rainfall_format.h"
#include "text/layout.h"
#include "text/lines.h"
#include "text/stop.h"

namespace tovrin {

namespace {

}  // namespace

void splitline(std::string& ALINE, std::string& ACHIP) {
  ACHIP.assign(kFieldWidth, ' ');
  const std::size_t L = ALINE.size();
  const std::size_t IB = ALINE.find_first_not_of(' ');
  if (IB == std::string::npos) return;
  bool quoting = ALINE[IB] == '\'';
  std::size_t IE = IB;
  for (std::size_t I = IB; I < L; ++I) {
    const char c = ALINE[I];
    if (quoting && I > IB && c == '\'') quoting = false;
    if (c == ' ' && !quoting) break;
    IE = I;
  }
  const std::size_t n = std::min<std::size_t>(IE - IB + 1, kFieldWidth);
  ACHIP.replace(0, n, ALINE, IB, n);
  // The rest of the line moves to the front, padded with blanks to length L.
  std::string rest = ALINE.substr(IE + 1);
  rest.resize(L, ' ');
  ALINE = std::move(rest);
}

void countvarsonline(std::string& ALINE, int& NVARS, char& LCHIP) {
  NVARS = 0;
  std::string STEMP;
  for (;;) {
    splitline(ALINE, STEMP);
    if (all_blank(STEMP)) return;
    ++NVARS;
    if (all_blank(ALINE)) {
      LCHIP = STEMP[0];
      return;
    }
  }
}

void derive_label(const std::string& name, std::string& label) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0) return;  // no part before a "."
  label.resize(kLabelWidth, ' ');
  const std::size_t K = std::min<std::size_t>(dot, kLabelWidth);
  if (K == kLabelWidth) {
    // Characters 3 to 8 only; the first two label characters stay as they are.
    label.replace(2, 6, name, 2, 6);
  } else {
    label.replace(kLabelWidth - K, K, name, 0, K);
  }
}

namespace {

// One rainfall file being read: its name, its stream and the line count, for
// the messages.
class RainfallFile {
 public:
  RainfallFile(std::string name, std::unique_ptr<std::istream> in)
      : name_(std::move(name)), in_(std::move(in)) {}

  // The next line, without its line end; false at the end of the file.
  bool next(std::string& line) {
    if (!read_text_line(*in_, line)) return false;
    ++line_number_;
    return true;
  }

  // Reads `line` with `layout`; stops the program when a number is unreadable.
  void parse(const fmt::Layout& layout, const std::string& line,
             const std::vector<fmt::Target>& targets) const {
    fmt::ReadError error;
    if (layout.read(line, targets, &error)) return;
    stop(" UNREADABLE NUMBER IN RAINFALL FILE " + name_ + ", LINE " +
             std::to_string(line_number_) + ", COLUMNS " + std::to_string(error.first_column) +
             "-" + std::to_string(error.first_column + error.width - 1),
         kExitDataError);
  }

  const std::string& name() const { return name_; }
  int line_number() const { return line_number_; }

 private:
  std::string name_;
  std::unique_ptr<std::istream> in_;
  int line_number_ = 0;
};

struct Header {
  int IYR1 = 0;
  int IYR2 = 0;
  float RHEAD = 0.0f;
  bool ILONG = false;  // 5-digit values
};

Header read_header(RainfallFile& file) {
  std::string line;
  if (!file.next(line)) stop(" RAINFALL FILE " + file.name() + " IS EMPTY", kExitDataError);
  Header h;
  h.ILONG = rainfall::has_long_marker(line);
  file.parse(rainfall::header_layout(), line, {&h.IYR1, &h.IYR2, &h.RHEAD});
  return h;
}

// The console line that says a file's yearly records carry other years than
// the ones they are stored as (the first such line only; the values are
// stored by position all the same).
void warn_year_field(std::ostream& console, const RainfallFile& file, int expected, int found) {
  static const fmt::Layout kLine{"(A)"};
  fmt::write(console, kLine,
             {" RAINFALL FILE " + file.name() + ", LINE " + std::to_string(file.line_number()) +
              ": YEAR " + std::to_string(found) + " FOUND WHERE " + std::to_string(expected) +
              " IS EXPECTED - YEARS FOLLOW THE ORDER OF THE LINES"});
}

// The console line that says the file-names file lists more files than are
// read.
void warn_names_left_out(std::ostream& console, int more) {
  static const fmt::Layout kLine{"(A)"};
  if (more == 0) return;
  fmt::write(console, kLine,
             {" ONLY THE FIRST " + std::to_string(rainfall::kNamesUsed) +
              " FILES OF THE FILE-NAMES FILE ARE USED - " + std::to_string(more) +
              (more == 1 ? " MORE IS" : " MORE ARE") + " LEFT OUT"});
}

// The short-file stop: the label and header values, then the message.
[[noreturn]] void stop_short_file(std::ostream& console, const std::string& label,
                                  const Header& h) {
  static const fmt::Layout kShort{"(A8,2I5,F8.0)"};
  fmt::write(console, kShort, {label, h.IYR1, h.IYR2, h.RHEAD});
  stop(" THE END OF A RAINFALL FILE WAS READ", kExitDataError);
}

void read_records(RainfallFile& file, GaugeData& data, int I, int S1, int S2, const Header& h,
                  std::ostream& console) {
  const fmt::Layout& layout = rainfall::record_layout(h.ILONG);
  std::string line;
  // Years before 1899 are read and discarded (only those the file holds).
  if (S1 < 1) {
    const int announced = std::max(0, S2 - S1 + 1);
    const int skip = std::min(1 - S1, announced);
    for (int n = 0; n < skip; ++n) {
      if (!file.next(line)) stop_short_file(console, data.labels[I - 1], h);
    }
    S1 = 1;
  }
  int IYEAR = 0;
  int values[kMonths];
  char flags[kMonths];
  std::vector<fmt::Target> targets = {&IYEAR};
  for (int K = 0; K < kMonths; ++K) {
    targets.emplace_back(&values[K]);
    targets.emplace_back(&flags[K]);
  }
  bool told = false;
  for (int J = S1; J <= S2; ++J) {
    if (!file.next(line)) stop_short_file(console, data.labels[I - 1], h);
    file.parse(layout, line, targets);
    if (!told && IYEAR != kFirstYear + J - 1) {
      warn_year_field(console, file, kFirstYear + J - 1, IYEAR);
      told = true;
    }
    for (int K = 1; K <= kMonths; ++K) {
      data.value(J, I, K) = values[K - 1];
      data.flag(J, I, K) = flags[K - 1];
    }
  }
}

void widen_window(YearWindow& window, const Header& h) {
  window.widen(std::max(h.IYR1, kFirstYear), h.IYR2);
}

void read_one_gauge(GaugeData& data, YearWindow& window, int I, FileSystem& files,
                    std::ostream& report, std::ostream& console, const ReadRequest& request) {
  static const fmt::Layout kName{"(A40)"};
  static const fmt::Layout kListed{"(5X,A40)"};
  const std::string file_name = data.file_names[I - 1];
  derive_label(file_name, data.labels[I - 1]);
  const std::string name = trim_trailing(file_name);
  if (!files.exists(name)) {
    fmt::write(console, kName, {file_name});
    stop("CANNOT FIND THAT DATA FILE - TRY AGAIN", kExitDataError);
  }
  if (request.reading == Reading::kFirst) {
    ++data.gauge_count;
    fmt::write(report, kListed, {data.file_names[I - 1]});
  }
  OpenFailure why = OpenFailure::kNone;
  std::unique_ptr<std::istream> in = files.open_read(name, &why);
  if (!in) {
    static const fmt::Layout kLine{"(A)"};
    const char* reason =
        why == OpenFailure::kNotRegular ? " IS NOT A REGULAR FILE" : " CANNOT BE READ";
    fmt::write(console, kLine, {" RAINFALL FILE " + name + reason});
    stop(" ERROR OPENING THE INPUT FILE", kExitDataError);
  }
  RainfallFile file(name, std::move(in));
  const Header h = read_header(file);
  if (h.IYR1 <= 0 || h.IYR2 <= 0) {
    stop(" RAINFALL FILE " + name +
             " HAS NO FIRST AND LAST YEAR IN COLUMNS 11-20 OF ITS FIRST LINE",
         kExitDataError);
  }
  if (h.IYR1 > kLastYear || h.IYR2 > kLastYear) {
    stop(" RAINFALL FILE " + name + " HOLDS YEARS AFTER " + std::to_string(kLastYear) +
             ", THE LAST YEAR TOVRIN CAN STORE",
         kExitDataError);
  }
  widen_window(window, h);
  data.files[I - 1] = {h.IYR1, h.IYR2, h.ILONG};
  read_records(file, data, I, h.IYR1 - kFirstYear + 1, h.IYR2 - kFirstYear + 1, h, console);
}

}  // namespace

void read_gauges(GaugeData& data, YearWindow& window, std::istream& names, FileSystem& files,
                 std::ostream& report, std::ostream& console, const ReadRequest& request) {
  int more = 0;
  const std::vector<std::string> listed = rainfall::read_names(names, &more);
  warn_names_left_out(console, more);
  for (int I = 1; I <= static_cast<int>(listed.size()); ++I) {
    data.file_names[I - 1] = listed[static_cast<std::size_t>(I - 1)];
    read_one_gauge(data, window, I, files, report, console, request);
  }
  names.clear();
  names.seekg(0);
}

}  // namespace tovrin
