#include "text/lines.h"

#include <limits>

#include "text/utf8.h"

namespace tovrin {

void strip_cr(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

bool read_text_line(std::istream& in, std::string& line) {
  // istream::getline scans the stream's buffer for the line end in bulk; it
  // stores at most kLineKept characters and fails on a longer line, whose
  // rest is then skipped up to and with its line end.  gcount() counts the
  // line end when it was taken, and NUL characters are kept.
  char kept[kLineKept + 1];
  in.getline(kept, sizeof kept);
  const std::streamsize taken = in.gcount();
  if (taken == 0 && in.fail()) {
    line.clear();
    return false;
  }
  const bool too_long = in.fail() && !in.bad() && !in.eof() &&
                        taken == static_cast<std::streamsize>(kLineKept);
  if (too_long) {
    in.clear(in.rdstate() & ~std::ios::failbit);
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    line.assign(kept, kLineKept);
  } else {
    const bool ended = !in.eof() && !in.fail();  // the line end was taken (and counted)
    line.assign(kept, static_cast<std::size_t>(taken - (ended ? 1 : 0)));
  }
  strip_cr(line);
  return true;
}

bool read_text_line_after_blanks(std::istream& in, std::string& line) {
  // The end of the input met while skipping is noted on the stream at once:
  // a terminal would otherwise be read again, and wait.
  using Traits = std::istream::traits_type;
  std::streambuf* buf = in.rdbuf();
  bool skipped = false;
  if (buf != nullptr && in.good()) {
    for (Traits::int_type c = buf->sgetc();; c = buf->snextc()) {
      if (Traits::eq_int_type(c, Traits::eof())) {
        in.setstate(skipped ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
        line.clear();
        return skipped;  // blanks, then the end of the input: a line of blanks
      }
      if (c != ' ' && c != '\t') break;
      skipped = true;
    }
  }
  return read_text_line(in, line);
}

std::string cut_text(const std::string& text, std::size_t width) { return cut_utf8(text, width); }

void fit_text(std::string& text, std::size_t width) {
  text = cut_text(text, width);
  text.resize(width, ' ');
}

std::string trim_trailing(const std::string& name) {
  std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::string trim_blanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

bool all_blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace tovrin
