#include "text/lines.h"

namespace tovrin {

void strip_cr(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

bool read_text_line(std::istream& in, std::string& line) {
  using Traits = std::istream::traits_type;
  line.clear();
  const std::istream::sentry ready(in, true);
  if (!ready) return false;
  std::streambuf& buf = *in.rdbuf();
  bool any = false;
  for (;;) {
    const Traits::int_type c = buf.sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      break;
    }
    any = true;
    const char ch = Traits::to_char_type(c);
    if (ch == '\n') break;
    if (line.size() < kLineKept) line.push_back(ch);
  }
  strip_cr(line);
  return any;
}

std::string trim_trailing(const std::string& name) {
  std::size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool all_blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace tovrin
