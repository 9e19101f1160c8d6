#include "console/layout.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace tovrin::fmt {

// A parsed layout is a tree of fields.  Output walks it with a cursor over
// the items; reading walks it over the columns of one line.
struct Field {
  enum class Kind { kInt, kFixed, kGeneral, kText, kSkip, kSlash, kLiteral, kGroup };
  Kind kind = Kind::kLiteral;
  int repeat = 1;
  int w = 0;  // field width; 0 for A without width
  int d = 0;
  std::string literal;
  std::vector<Field> children;  // kGroup
};

struct Layout::Program {
  std::vector<Field> top;
  std::size_t reversion = 0;  // index in `top` of the last top-level group
};

namespace {

[[noreturn]] void bad_layout(std::string_view text, const char* why) {
  throw std::logic_error("bad layout " + std::string(text) + ": " + why);
}

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::vector<Field> parse_top() {
    skip_blanks();
    if (!eat('(')) bad_layout(s_, "missing '('");
    std::vector<Field> fields = parse_list();
    skip_blanks();
    if (pos_ != s_.size()) bad_layout(s_, "text after the closing ')'");
    return fields;
  }

 private:
  // Parses fields up to and including the matching ')'.
  std::vector<Field> parse_list() {
    std::vector<Field> fields;
    for (;;) {
      skip_blanks();
      if (pos_ >= s_.size()) bad_layout(s_, "missing ')'");
      char c = s_[pos_];
      if (c == ')') {
        ++pos_;
        return fields;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '/') {
        ++pos_;
        Field f;
        f.kind = Field::Kind::kSlash;
        fields.push_back(std::move(f));
        continue;
      }
      fields.push_back(parse_field());
    }
  }

  Field parse_field() {
    int count = 0;
    bool has_count = read_number(&count);
    skip_blanks();
    if (pos_ >= s_.size()) bad_layout(s_, "unexpected end");
    char c = s_[pos_++];
    Field f;
    switch (c) {
      case '(':
        f.kind = Field::Kind::kGroup;
        f.children = parse_list();
        f.repeat = has_count ? count : 1;
        return f;
      case '\'': {
        f.kind = Field::Kind::kLiteral;
        std::size_t end = s_.find('\'', pos_);
        if (end == std::string_view::npos) bad_layout(s_, "unclosed literal");
        f.literal = std::string(s_.substr(pos_, end - pos_));
        pos_ = end + 1;
        f.repeat = has_count ? count : 1;
        return f;
      }
      case 'X':
      case 'x':
        f.kind = Field::Kind::kSkip;
        f.w = has_count ? count : 1;
        return f;
      case 'I':
      case 'i':
        f.kind = Field::Kind::kInt;
        if (!read_number(&f.w)) bad_layout(s_, "I without width");
        break;
      case 'F':
      case 'f':
      case 'G':
      case 'g':
        f.kind = (c == 'F' || c == 'f') ? Field::Kind::kFixed : Field::Kind::kGeneral;
        if (!read_number(&f.w)) bad_layout(s_, "F or G without width");
        if (!eat('.') || !read_number(&f.d)) bad_layout(s_, "F or G without decimals");
        break;
      case 'A':
      case 'a':
        f.kind = Field::Kind::kText;
        read_number(&f.w);
        break;
      default:
        bad_layout(s_, "unknown field");
    }
    f.repeat = has_count ? count : 1;
    return f;
  }

  bool read_number(int* value) {
    skip_blanks();
    std::size_t start = pos_;
    int v = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      v = v * 10 + (s_[pos_] - '0');
      ++pos_;
    }
    if (pos_ == start) return false;
    *value = v;
    return true;
  }

  bool eat(char c) {
    skip_blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void skip_blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

void put_stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

void put_right(std::string& out, std::string_view s, int w) {
  if (static_cast<int>(s.size()) > w) {
    put_stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w) - s.size(), ' ');
  out.append(s);
}

// NaN and infinities, right-aligned: "NaN"; "Infinity" or "Inf" with the
// sign of a negative infinity; asterisks when even that does not fit.
void put_non_finite(std::string& out, float value, int w) {
  if (std::isnan(value)) {
    put_right(out, "NaN", w);
    return;
  }
  bool neg = value < 0;
  std::string_view longform = neg ? "-Infinity" : "Infinity";
  std::string_view shortform = neg ? "-Inf" : "Inf";
  put_right(out, static_cast<int>(longform.size()) <= w ? longform : shortform, w);
}

// Fixed-point digits of |value| rounded to d decimals (exact binary value,
// ties to even), e.g. "0.50" or "12.".  Sets *all_zero when every digit is 0.
std::string_view fixed_digits(char* buf, std::size_t size, double mag, int d, bool* all_zero) {
  auto r = std::to_chars(buf, buf + size, mag, std::chars_format::fixed, d);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  *all_zero = s.find_first_of("123456789") == std::string_view::npos;
  return s;
}

// Writes sign + digits right-aligned, dropping a leading "0" before the point
// when that is what it takes to fit.
void put_signed_fixed(std::string& out, bool neg, std::string_view digits, int d, int w) {
  std::size_t len = digits.size() + (d == 0 ? 1 : 0) + (neg ? 1 : 0);
  std::string_view body = digits;
  if (static_cast<int>(len) > w && d > 0 && body.size() > 1 && body[0] == '0' &&
      body[1] == '.') {
    body.remove_prefix(1);
    --len;
  }
  if (static_cast<int>(len) > w) {
    put_stars(out, w);
    return;
  }
  out.append(static_cast<std::size_t>(w) - len, ' ');
  if (neg) out.push_back('-');
  out.append(body);
  if (d == 0) out.push_back('.');
}

}  // namespace

void put_int(std::string& out, int value, int w) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  put_right(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), w);
}

void put_fixed(std::string& out, float value, int w, int d) {
  if (!std::isfinite(value)) {
    put_non_finite(out, value, w);
    return;
  }
  char buf[64];
  bool all_zero = false;
  double mag = std::fabs(static_cast<double>(value));
  std::string_view digits = fixed_digits(buf, sizeof buf, mag, d, &all_zero);
  // A value that rounds to zero is written without a minus sign.
  put_signed_fixed(out, value < 0 && !all_zero, digits, d, w);
}

void put_general(std::string& out, float value, int w, int d) {
  if (!std::isfinite(value)) {
    put_non_finite(out, value, w);
    return;
  }
  if (value == 0.0f) {  // zero: fixed point with d-1 decimals, then 4 blanks
    put_fixed(out, 0.0f, w - 4, d - 1);
    out.append(4, ' ');
    return;
  }
  double mag = std::fabs(static_cast<double>(value));
  bool neg = value < 0;
  // Round to d significant digits first; its decimal exponent e (the value is
  // 0.ddd times 10**e) decides between fixed point and exponent form.
  char sci[64];
  auto r = std::to_chars(sci, sci + sizeof sci, mag, std::chars_format::scientific, d - 1);
  std::string_view s(sci, static_cast<std::size_t>(r.ptr - sci));
  std::size_t epos = s.find('e');
  int exp10 = std::atoi(std::string(s.substr(epos + 1)).c_str()) + 1;
  if (exp10 >= 0 && exp10 <= d) {
    put_fixed(out, value, w - 4, d - exp10);
    out.append(4, ' ');
    return;
  }
  // Exponent form: [-]0.ddddE+xx
  std::string text;
  if (neg) text.push_back('-');
  text += "0.";
  for (char c : s.substr(0, epos)) {
    if (c != '.') text.push_back(c);
  }
  text.push_back('E');
  text.push_back(exp10 < 0 ? '-' : '+');
  int ae = std::abs(exp10);
  if (ae < 10) text.push_back('0');
  text += std::to_string(ae);
  put_right(out, text, w);
}

// ---------------------------------------------------------------------------
// Output walk.

namespace {

class Writer {
 public:
  Writer(std::string& out, std::span<const Item> items) : out_(out), items_(items) {}

  // Walks fields; returns false when a data field found no item left.
  bool walk(const std::vector<Field>& fields, std::size_t first = 0) {
    for (std::size_t k = first; k < fields.size(); ++k) {
      const Field& f = fields[k];
      for (int r = 0; r < f.repeat; ++r) {
        if (!apply(f)) return false;
      }
    }
    return true;
  }

  void end_line() {
    pending_ = 0;
    out_.push_back('\n');
  }
  bool items_left() const { return next_ < items_.size(); }
  std::size_t used() const { return next_; }

 private:
  bool apply(const Field& f) {
    using K = Field::Kind;
    switch (f.kind) {
      case K::kSlash:
        end_line();
        return true;
      case K::kSkip:
        pending_ += f.w;
        return true;
      case K::kLiteral:
        flush_pending();
        out_ += f.literal;
        return true;
      case K::kGroup:
        return walk(f.children);
      default:
        break;
    }
    if (!items_left()) return false;
    flush_pending();
    put_item(f, items_[next_++]);
    return true;
  }

  void put_item(const Field& f, const Item& item) {
    using K = Field::Kind;
    if (f.kind == K::kText) {
      if (item.kind() != Item::Kind::kText) throw std::logic_error("A field given a number");
      std::string_view t = item.text();
      if (f.w == 0) {
        out_ += t;
      } else if (static_cast<int>(t.size()) >= f.w) {
        out_ += t.substr(0, static_cast<std::size_t>(f.w));
      } else {
        out_.append(static_cast<std::size_t>(f.w) - t.size(), ' ');
        out_ += t;
      }
      return;
    }
    if (item.kind() == Item::Kind::kText) throw std::logic_error("numeric field given a text");
    if (f.kind == K::kInt) {
      if (item.kind() != Item::Kind::kInt) throw std::logic_error("I field given a real");
      put_int(out_, item.int_value(), f.w);
      return;
    }
    float v = item.kind() == Item::Kind::kInt ? static_cast<float>(item.int_value())
                                              : item.real_value();
    if (f.kind == K::kFixed) {
      put_fixed(out_, v, f.w, f.d);
    } else {
      put_general(out_, v, f.w, f.d);
    }
  }

  void flush_pending() {
    if (pending_ > 0) out_.append(static_cast<std::size_t>(pending_), ' ');
    pending_ = 0;
  }

  std::string& out_;
  std::span<const Item> items_;
  std::size_t next_ = 0;
  int pending_ = 0;  // blanks from nX, written only when something follows
};

}  // namespace

Layout::Layout(std::string_view text) : text_(text), program_(std::make_unique<Program>()) {
  Parser parser(text);
  program_->top = parser.parse_top();
  for (std::size_t k = 0; k < program_->top.size(); ++k) {
    if (program_->top[k].kind == Field::Kind::kGroup) program_->reversion = k;
  }
}

Layout::~Layout() = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(Layout&&) noexcept = default;

void Layout::format(std::string& out, std::span<const Item> items) const {
  Writer writer(out, items);
  std::size_t first = 0;
  for (;;) {
    std::size_t before = writer.used();
    if (!writer.walk(program_->top, first) || !writer.items_left()) {
      writer.end_line();
      return;
    }
    if (writer.used() == before) {
      throw std::logic_error("layout cannot take the items given: " + text_);
    }
    writer.end_line();
    first = program_->reversion;
  }
}

// ---------------------------------------------------------------------------
// Input walk.

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an integer field; blanks ignored, all blank is 0.
bool read_int_field(std::string_view field, int* value) {
  long long v = 0;
  bool neg = false, any_digit = false, sign_allowed = true;
  for (char c : field) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && sign_allowed) {
      neg = c == '-';
      sign_allowed = false;
      continue;
    }
    if (!is_digit(c)) return false;
    sign_allowed = false;
    any_digit = true;
    v = v * 10 + (c - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (!any_digit) {
    if (!sign_allowed) return false;  // a lone sign
    *value = 0;
    return true;
  }
  if (neg) v = -v;
  if (v > INT_MAX || v < INT_MIN) return false;
  *value = static_cast<int>(v);
  return true;
}

// Reads a real field of d implied decimals; blanks ignored, all blank is 0.
bool read_real_field(std::string_view field, int d, float* value) {
  std::string s;
  for (char c : field) {
    if (c != ' ') s.push_back(c);
  }
  if (s.empty()) {
    *value = 0.0f;
    return true;
  }
  std::size_t i = 0;
  std::string mantissa;
  if (s[i] == '+' || s[i] == '-') mantissa.push_back(s[i++]);
  bool point = false, any_digit = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (is_digit(c)) {
      any_digit = true;
      mantissa.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      mantissa.push_back(c);
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  long exponent = 0;
  if (i < s.size()) {
    char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return false;
    if (i >= s.size()) return false;
    std::size_t start = i;
    if (s[i] == '+' || s[i] == '-') ++i;
    if (i >= s.size()) return false;
    for (std::size_t k = i; k < s.size(); ++k) {
      if (!is_digit(s[k])) return false;
    }
    if (s.size() - i > 6) return false;
    exponent = std::strtol(s.c_str() + start, nullptr, 10);
  }
  if (!point) exponent -= d;
  std::string text = mantissa + "e" + std::to_string(exponent);
  // strtod gives the correctly rounded double; its rounding to float is the
  // nearest float for every field these files hold.
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) return false;
  *value = static_cast<float>(v);
  return true;
}

class Reader {
 public:
  Reader(std::string_view line, std::span<const Target> targets) : line_(line), targets_(targets) {}

  // Returns false when a numeric field cannot be read; stops quietly when the
  // targets run out.
  bool walk(const std::vector<Field>& fields) {
    for (const Field& f : fields) {
      for (int r = 0; r < f.repeat; ++r) {
        if (done()) return true;
        if (!apply(f)) return false;
      }
    }
    return true;
  }

  bool done() const { return next_ >= targets_.size(); }
  ReadError error() const { return error_; }

 private:
  bool apply(const Field& f) {
    using K = Field::Kind;
    switch (f.kind) {
      case K::kSlash:
        return true;  // single-line reads only
      case K::kSkip:
        col_ += f.w;
        return true;
      case K::kLiteral:
        col_ += static_cast<int>(f.literal.size());
        return true;
      case K::kGroup:
        return walk(f.children);
      default:
        break;
    }
    int w = f.w;
    std::string field = take(w);
    const Target& t = targets_[next_++];
    bool ok = true;
    switch (t.kind()) {
      case Target::Kind::kText:
        *t.text_ptr() = field;
        break;
      case Target::Kind::kChar:
        *t.char_ptr() = field.empty() ? ' ' : field[0];
        break;
      case Target::Kind::kInt:
        ok = read_int_field(field, t.int_ptr());
        break;
      case Target::Kind::kReal:
        ok = read_real_field(field, f.kind == K::kInt ? 0 : f.d, t.real_ptr());
        break;
    }
    if (!ok) error_ = ReadError{col_ - w + 1, w};
    return ok;
  }

  // The next w columns, padded with blanks past the end of the line.
  std::string take(int w) {
    std::string s(static_cast<std::size_t>(w), ' ');
    for (int k = 0; k < w; ++k) {
      std::size_t c = static_cast<std::size_t>(col_ + k);
      if (c < line_.size()) s[static_cast<std::size_t>(k)] = line_[c];
    }
    col_ += w;
    return s;
  }

  std::string_view line_;
  std::span<const Target> targets_;
  std::size_t next_ = 0;
  int col_ = 0;  // columns consumed so far
  ReadError error_;
};

}  // namespace

bool Layout::read(std::string_view line, std::span<const Target> targets, ReadError* error) const {
  Reader reader(line, targets);
  if (reader.walk(program_->top)) return true;
  if (error) *error = reader.error();
  return false;
}

// ---------------------------------------------------------------------------

void write(std::ostream& dest, const Layout& layout, std::span<const Item> items) {
  std::string out;
  layout.format(out, items);
  dest.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void write(std::ostream& dest, const Layout& layout, std::initializer_list<Item> items) {
  write(dest, layout, std::span<const Item>(items.begin(), items.size()));
}

std::string list_line(std::span<const Item> items) {
  std::string out = " ";
  bool after_text = false;
  for (const Item& item : items) {
    switch (item.kind()) {
      case Item::Kind::kText:
        out += item.text();
        after_text = true;
        continue;
      case Item::Kind::kInt:
        if (after_text) out.push_back(' ');
        out += std::to_string(item.int_value());
        break;
      case Item::Kind::kReal: {
        if (after_text) out.push_back(' ');
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, item.real_value());
        out.append(buf, static_cast<std::size_t>(r.ptr - buf));
        break;
      }
    }
    after_text = false;
  }
  return out;
}

void write_list(std::ostream& dest, std::initializer_list<Item> items) {
  std::string line = list_line(std::span<const Item>(items.begin(), items.size()));
  line.push_back('\n');
  dest.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace tovrin::fmt
