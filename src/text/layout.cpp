#include "text/layout.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tovrin::fmt {

// A parsed layout is a tree of fields; it is compiled into the flat form
// below, which output walks with a cursor over the items and reading walks
// over the columns of one line.
struct Field {
  // kCharRun is made by the compiler only: `count` A1 fields in a row.
  enum class Kind { kInt, kFixed, kGeneral, kText, kSkip, kSlash, kLiteral, kGroup, kCharRun };
  Kind kind = Kind::kLiteral;
  int repeat = 1;
  int w = 0;  // field width; 0 for A without width
  int d = 0;
  std::string literal;
  std::vector<Field> children;  // kGroup
};

// A compiled layout: the fields in walking order with every repeat count
// unrolled (no groups), consecutive literals joined, a skip that a literal
// follows folded into it, and A1 fields in a row (the cells of a plot row)
// taken as one run.  Writing and reading are then one pass over a flat
// list; `reversion` is where the last top-level group begins.
struct Op {
  Field::Kind kind = Field::Kind::kLiteral;  // never kGroup
  int w = 0;
  int d = 0;
  std::string literal;
  int count = 1;  // kCharRun: number of A1 fields
};

struct CompiledLayout {
  std::vector<Op> ops;
  std::size_t reversion = 0;  // index in `ops` of the last top-level group's first op
  // Characters one walk over every op can write, its line end included,
  // counting A fields without width as empty (they make their own room).
  std::size_t walk_chars = 0;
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
        if (f.kind == Field::Kind::kGeneral && f.w < 5) bad_layout(s_, "G narrower than 5");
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

// Short copies and fills come in every field, mostly of 1 to 16 characters:
// they are done with a few fixed-size moves instead of a library call.
// Each returns the end of what it wrote.
inline char* put_chars(char* dst, const char* src, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(dst, src, n);
      return dst + n;
    }
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
  return dst + n;
}

constexpr char kBlanks[] = "                ";  // 16 blanks

inline char* put_blanks(char* dst, std::size_t n) {
  if (n > 16) {
    std::memset(dst, ' ', n);
    return dst + n;
  }
  return put_chars(dst, kBlanks, n);
}

// Field writers: each fills exactly w characters at `slot`.

void stars(char* slot, int w) {
  if (w > 0) std::memset(slot, '*', static_cast<std::size_t>(w));
}

void right_aligned(char* slot, std::string_view s, int w) {
  if (static_cast<int>(s.size()) > w) {
    stars(slot, w);
    return;
  }
  put_chars(put_blanks(slot, static_cast<std::size_t>(w) - s.size()), s.data(), s.size());
}

// NaN and infinities, right-aligned: "NaN"; "Infinity" or "Inf" with the
// sign of a negative infinity; asterisks when even that does not fit.
void non_finite_field(char* slot, float value, int w) {
  if (std::isnan(value)) {
    right_aligned(slot, "NaN", w);
    return;
  }
  bool neg = value < 0;
  std::string_view longform = neg ? "-Infinity" : "Infinity";
  std::string_view shortform = neg ? "-Inf" : "Inf";
  right_aligned(slot, static_cast<int>(longform.size()) <= w ? longform : shortform, w);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of v (at least one), written backwards two at a time
// so that they end at `end`.  Returns the first digit.
template <typename Unsigned>
char* digits_backward(char* end, Unsigned v) {
  char* p = end;
  for (; v >= 100; v /= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * v, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return p;
}

// The last n digits of v, leading zeros included, ending at `end`; v is
// left with the digits before them.
template <typename Unsigned>
char* n_digits_backward(char* end, Unsigned& v, int n) {
  char* p = end;
  for (; n >= 2; n -= 2, v /= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (v % 100), 2);
  }
  if (n == 1) {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return p;
}

// Number of decimal digits of q (1 for 0).
int decimal_digits(std::uint64_t q) {
  int n = 1;
  for (; q >= 10000; q /= 10000) n += 4;
  return q >= 1000 ? n + 3 : q >= 100 ? n + 2 : q >= 10 ? n + 1 : n;
}

void int_field(char* slot, int value, int w) {
  const bool neg = value < 0;
  unsigned magnitude = neg ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const int len = decimal_digits(magnitude) + (neg ? 1 : 0);
  if (len > w) {
    stars(slot, w);
    return;
  }
  put_blanks(slot, static_cast<std::size_t>(w - len));
  char* p = digits_backward(slot + w, magnitude);
  if (neg) p[-1] = '-';
}

constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int kMostScaledDecimals = 9;  // m * 10**d stays below 2**54 for d up to this

// |value| * 10**d rounded to a whole number (exact binary value, ties to
// even), in integer arithmetic: |value| = m * 2**e with m below 2**24.
// Returns false when the value is too large for 64 bits; the caller then
// takes the general conversion, which gives the same digits.
bool scaled_magnitude(float value, int d, std::uint64_t* q) {
  if (d < 0 || d > kMostScaledDecimals) return false;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7fffffffu;
  const int biased = static_cast<int>(bits >> 23);
  std::uint64_t m = bits & 0x7fffffu;
  int e = -149;  // subnormal
  if (biased != 0) {
    m |= 0x800000u;
    e = biased - 150;
  }
  const std::uint64_t n = m * kPow10[d];  // below 2**54
  if (e >= 0) {
    if (e > 9) return false;
    *q = n << e;
    return true;
  }
  const int k = -e;
  if (k >= 64) {  // n / 2**k is below 2**-10: rounds to 0, never a tie
    *q = 0;
    return true;
  }
  const std::uint64_t whole = n >> k;
  const std::uint64_t rest = n & ((std::uint64_t{1} << k) - 1);
  const std::uint64_t half = std::uint64_t{1} << (k - 1);
  *q = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  return true;
}

// The digits of q with a point before the last d of them (after them for
// d = 0), ending at `end`; a zero integer part is written as "0" when
// d = 0 or `zero_before_point`.  Returns the first character.
template <typename Unsigned>
char* point_digits_backward(char* end, Unsigned q, int d, bool zero_before_point) {
  char* p = end;
  if (d == 0) {
    *--p = '.';
    return digits_backward(p, q);
  }
  p = n_digits_backward(p, q, d);
  *--p = '.';
  if (q != 0) return digits_backward(p, q);
  if (zero_before_point) *--p = '0';
  return p;
}

// Fw.d for a value too large for scaled_magnitude: the digits of the exact
// decimal conversion, laid out by the same rules as fixed_field.
void large_fixed_field(char* slot, float value, int w, int d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                         std::chars_format::fixed, d);
  const std::string_view digits(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool neg = value < 0;  // the value is far from rounding to zero
  const std::size_t len = digits.size() + (d == 0 ? 1 : 0) + (neg ? 1 : 0);
  if (static_cast<int>(len) > w) {
    stars(slot, w);
    return;
  }
  char* p = put_blanks(slot, static_cast<std::size_t>(w) - len);
  if (neg) *p++ = '-';
  p = put_chars(p, digits.data(), digits.size());
  if (d == 0) *p = '.';
}

// Fixed point, rounded to d decimals (exact binary value, ties to even),
// right-aligned; the point is always written ("12." for d = 0); a zero
// integer part is written as "0" unless dropping it is what makes the field
// fit; a value that rounds to zero has no minus sign.
void fixed_field(char* slot, float value, int w, int d) {
  if (!std::isfinite(value)) {
    non_finite_field(slot, value, w);
    return;
  }
  std::uint64_t q = 0;
  if (!scaled_magnitude(value, d, &q)) {
    large_fixed_field(slot, value, w, d);
    return;
  }
  const bool neg = value < 0 && q != 0;
  const int n = decimal_digits(q);
  bool zero_before_point = d > 0 && n <= d;
  int len = (d == 0 ? n + 1 : std::max(n, d + 1) + 1) + (neg ? 1 : 0);
  if (len > w && zero_before_point) {
    zero_before_point = false;
    --len;
  }
  if (len > w) {
    stars(slot, w);
    return;
  }
  put_blanks(slot, static_cast<std::size_t>(w - len));
  char* p = q <= UINT32_MAX ? point_digits_backward(slot + w, static_cast<std::uint32_t>(q), d,
                                                    zero_before_point)
                            : point_digits_backward(slot + w, q, d, zero_before_point);
  if (neg) p[-1] = '-';
}

void general_field(char* slot, float value, int w, int d) {
  if (!std::isfinite(value)) {
    non_finite_field(slot, value, w);
    return;
  }
  if (value == 0.0f) {  // zero: fixed point with d-1 decimals, then 4 blanks
    fixed_field(slot, 0.0f, w - 4, d - 1);
    put_blanks(slot + w - 4, 4);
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
    fixed_field(slot, value, w - 4, d - exp10);
    put_blanks(slot + w - 4, 4);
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
  right_aligned(slot, text, w);
}

// Room for w more characters at the end of `out`.
char* append_slot(std::string& out, int w) {
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(std::max(w, 0)));
  return out.data() + at;
}

}  // namespace

void put_int(std::string& out, int value, int w) {
  if (w > 0) int_field(append_slot(out, w), value, w);
}

void put_fixed(std::string& out, float value, int w, int d) {
  if (w > 0) fixed_field(append_slot(out, w), value, w, d);
}

void put_general(std::string& out, float value, int w, int d) {
  if (w > 4) general_field(append_slot(out, w), value, w, d);
}

// ---------------------------------------------------------------------------
// Compiling the field tree.

namespace {

class Compiler {
 public:
  explicit Compiler(std::vector<Op>& ops) : ops_(ops) {}

  void add(const std::vector<Field>& fields) {
    for (const Field& f : fields) {
      for (int r = 0; r < f.repeat; ++r) {
        if (f.kind == Field::Kind::kGroup) {
          add(f.children);
        } else {
          push(f);
        }
      }
    }
  }

  // The next op starts a walk of its own (the reversion point): nothing
  // before it may be joined with it.
  void start_fresh() { joinable_ = false; }

 private:
  void push(const Field& f) {
    using Kind = Field::Kind;
    if (f.kind == Kind::kLiteral && joinable_ && !ops_.empty()) {
      Op& last = ops_.back();
      if (last.kind == Kind::kLiteral) {
        last.literal += f.literal;
        return;
      }
      if (last.kind == Kind::kSkip) {  // its blanks are written: a literal follows
        last.kind = Kind::kLiteral;
        last.literal.assign(static_cast<std::size_t>(last.w), ' ');
        last.literal += f.literal;
        last.w = 0;
        return;
      }
    }
    if (f.kind == Kind::kText && f.w == 1) {
      if (joinable_ && !ops_.empty() && ops_.back().kind == Kind::kCharRun) {
        ++ops_.back().count;
        return;
      }
      ops_.push_back(Op{Kind::kCharRun, 1, 0, {}, 1});
    } else {
      ops_.push_back(Op{f.kind, f.w, f.d, f.literal});
    }
    joinable_ = true;
  }

  std::vector<Op>& ops_;
  bool joinable_ = false;
};

}  // namespace

Layout::Layout(std::string_view text)
    : text_(text), program_(std::make_unique<CompiledLayout>()) {
  Parser parser(text);
  const std::vector<Field> top = parser.parse_top();
  std::size_t last_group = top.size();
  for (std::size_t k = 0; k < top.size(); ++k) {
    if (top[k].kind == Field::Kind::kGroup) last_group = k;
  }
  Compiler compiler(program_->ops);
  for (std::size_t k = 0; k < top.size(); ++k) {
    if (k == last_group) {
      compiler.start_fresh();
      program_->reversion = program_->ops.size();
    }
    compiler.add({top[k]});
  }
  std::size_t chars = 1;  // the line end after the walk
  for (const Op& op : program_->ops) {
    chars += op.kind == Field::Kind::kSlash     ? 1
             : op.kind == Field::Kind::kLiteral ? op.literal.size()
             : op.kind == Field::Kind::kCharRun ? static_cast<std::size_t>(op.count)
                                                : static_cast<std::size_t>(op.w);
  }
  program_->walk_chars = chars;
}

Layout::~Layout() = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(Layout&&) noexcept = default;

// ---------------------------------------------------------------------------
// Output walk.

namespace {

// The characters of the lines being formatted.  It grows as needed and is
// kept, so that once a run has warmed up no line obtains storage.
class LineBuffer {
 public:
  // Room for n more characters after the end; returns the end.
  char* room(std::size_t n) {
    if (size_ + n > chars_.size()) chars_.resize(std::max(2 * chars_.size(), size_ + n + 256));
    return chars_.data() + size_;
  }
  // The characters up to `end` (a pointer from room()) are written.
  void set_end(const char* end) { size_ = static_cast<std::size_t>(end - chars_.data()); }
  void append(std::string_view s) { set_end(put_chars(room(s.size()), s.data(), s.size())); }
  void push(char c) {
    *room(1) = c;
    ++size_;
  }
  void clear() { size_ = 0; }
  std::string_view view() const { return std::string_view(chars_.data(), size_); }

 private:
  std::vector<char> chars_;
  std::size_t size_ = 0;
};

// The one line buffer of the thread, emptied.
LineBuffer& line_buffer() {
  thread_local LineBuffer buffer;
  buffer.clear();
  return buffer;
}

// A text item in an Aw field: its first w characters, or right-aligned
// after blanks when it is shorter.
char* text_field(char* p, std::string_view t, std::size_t w) {
  if (t.size() >= w) return put_chars(p, t.data(), w);
  return put_chars(put_blanks(p, w - t.size()), t.data(), t.size());
}

// A text item in an A1 field: its first character, a blank when empty.
char single_char(const Item& item) {
  if (item.kind() != Item::Kind::kText) throw std::logic_error("A field given a number");
  const std::string_view t = item.text();
  return t.empty() ? ' ' : t[0];
}

char* number_field(char* p, const Op& f, const Item& item) {
  using Kind = Field::Kind;
  if (item.kind() == Item::Kind::kText) throw std::logic_error("numeric field given a text");
  if (f.kind == Kind::kInt) {
    if (item.kind() != Item::Kind::kInt) throw std::logic_error("I field given a real");
    int_field(p, item.int_value(), f.w);
    return p + f.w;
  }
  const float v = item.kind() == Item::Kind::kInt ? static_cast<float>(item.int_value())
                                                  : item.real_value();
  if (f.kind == Kind::kFixed) {
    fixed_field(p, v, f.w, f.d);
  } else {
    general_field(p, v, f.w, f.d);
  }
  return p + f.w;
}

class Writer {
 public:
  Writer(LineBuffer& out, std::span<const Item> items)
      : out_(out), next_(items.data()), end_(items.data() + items.size()) {}

  bool items_left() const { return next_ != end_; }
  const Item* position() const { return next_; }

  // One walk over ops[first..] and the line end after it.  Returns false
  // when a data field found no item left.  The cursor and the item pointer
  // live in locals: stores through a char pointer could alias any member.
  bool walk(const CompiledLayout& program, std::size_t first) {
    using K = Field::Kind;
    char* p = out_.room(program.walk_chars);
    const Item* item = next_;
    std::size_t pending = 0;  // blanks from nX, written only when something follows
    bool complete = true;
    const Op* const ops_end = program.ops.data() + program.ops.size();
    for (const Op* op = program.ops.data() + first; op != ops_end; ++op) {
      switch (op->kind) {
        case K::kSlash:
          *p++ = '\n';
          pending = 0;
          continue;
        case K::kSkip:
          pending += static_cast<std::size_t>(op->w);
          continue;
        case K::kLiteral:
          p = put_blanks(p, pending);
          pending = 0;
          p = put_chars(p, op->literal.data(), op->literal.size());
          continue;
        default:
          break;
      }
      if (item == end_) {
        complete = false;
        break;
      }
      if (pending != 0) p = put_blanks(p, pending);
      pending = 0;
      if (op->kind == K::kCharRun) {
        const std::size_t left = static_cast<std::size_t>(end_ - item);
        const std::size_t n = std::min(static_cast<std::size_t>(op->count), left);
        for (const Item* const stop = item + n; item != stop; ++item) *p++ = single_char(*item);
        if (n < static_cast<std::size_t>(op->count)) {
          complete = false;
          break;
        }
        continue;
      }
      if (op->kind != K::kText) {
        p = number_field(p, *op, *item++);
        continue;
      }
      if (item->kind() != Item::Kind::kText) throw std::logic_error("A field given a number");
      const std::string_view t = (item++)->text();
      if (op->w > 0) {
        p = text_field(p, t, static_cast<std::size_t>(op->w));
      } else {  // A: the text with its own length, beyond the room made
        out_.set_end(p);
        p = put_chars(out_.room(t.size() + program.walk_chars), t.data(), t.size());
      }
    }
    *p++ = '\n';
    out_.set_end(p);
    next_ = item;
    return complete;
  }

 private:
  LineBuffer& out_;
  const Item* next_;
  const Item* end_;
};

void format_lines(const CompiledLayout& program, const std::string& text, LineBuffer& out,
                  std::span<const Item> items) {
  Writer writer(out, items);
  std::size_t first = 0;
  for (;;) {
    const Item* before = writer.position();
    if (!writer.walk(program, first) || !writer.items_left()) return;
    if (writer.position() == before) {
      throw std::logic_error("layout cannot take the items given: " + text);
    }
    first = program.reversion;
  }
}

}  // namespace

void Layout::format(std::string& out, std::span<const Item> items) const {
  LineBuffer& lines = line_buffer();
  format_lines(*program_, text_, lines, items);
  out.append(lines.view());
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

const Op kOneChar{Field::Kind::kText, 1, 0, {}, 1};  // one field of a kCharRun

class Reader {
 public:
  Reader(std::string_view line, std::span<const Target> targets) : line_(line), targets_(targets) {}

  // Returns false when a numeric field cannot be read; stops quietly when the
  // targets run out.
  bool walk(const std::vector<Op>& ops) {
    using K = Field::Kind;
    for (const Op& op : ops) {
      if (done()) return true;
      switch (op.kind) {
        case K::kSlash:
          break;  // single-line reads only
        case K::kSkip:
          col_ += op.w;
          break;
        case K::kLiteral:
          col_ += static_cast<int>(op.literal.size());
          break;
        case K::kCharRun:
          for (int k = 0; k < op.count; ++k) {
            if (done()) return true;
            if (!apply(kOneChar)) return false;
          }
          break;
        default:
          if (!apply(op)) return false;
          break;
      }
    }
    return true;
  }

  bool done() const { return next_ >= targets_.size(); }
  ReadError error() const { return error_; }

 private:
  bool apply(const Op& f) {
    const int w = f.w;
    const std::string_view field = take(w);
    const Target& t = targets_[next_++];
    bool ok = true;
    switch (t.kind()) {
      case Target::Kind::kText:
        t.text_ptr()->assign(field);
        break;
      case Target::Kind::kChar:
        *t.char_ptr() = field.empty() ? ' ' : field[0];
        break;
      case Target::Kind::kInt:
        ok = read_int_field(field, t.int_ptr());
        break;
      case Target::Kind::kReal:
        ok = read_real_field(field, f.kind == Field::Kind::kInt ? 0 : f.d, t.real_ptr());
        break;
    }
    if (!ok) error_ = ReadError{col_ - w + 1, w};
    return ok;
  }

  // The next w columns, padded with blanks past the end of the line.
  std::string_view take(int w) {
    const std::size_t start = static_cast<std::size_t>(col_);
    const std::size_t width = static_cast<std::size_t>(w);
    col_ += w;
    if (start + width <= line_.size()) return line_.substr(start, width);
    padded_.assign(width, ' ');
    if (start < line_.size()) padded_.replace(0, line_.size() - start, line_.substr(start));
    return padded_;
  }

  std::string_view line_;
  std::span<const Target> targets_;
  std::size_t next_ = 0;
  int col_ = 0;  // columns consumed so far
  ReadError error_;
  std::string padded_;  // a field that runs past the end of the line
};

}  // namespace

bool Layout::read(std::string_view line, std::span<const Target> targets, ReadError* error) const {
  Reader reader(line, targets);
  if (reader.walk(program_->ops)) return true;
  if (error) *error = reader.error();
  return false;
}

// ---------------------------------------------------------------------------

namespace {

void append_list_line(LineBuffer& out, std::span<const Item> items) {
  out.push(' ');
  bool after_text = false;
  for (const Item& item : items) {
    switch (item.kind()) {
      case Item::Kind::kText:
        out.append(item.text());
        after_text = true;
        continue;
      case Item::Kind::kInt:
        if (after_text) out.push(' ');
        out.append(std::to_string(item.int_value()));
        break;
      case Item::Kind::kReal: {
        if (after_text) out.push(' ');
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, item.real_value());
        out.append(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
        break;
      }
    }
    after_text = false;
  }
}

void write_text(std::ostream& dest, std::string_view text) {
  dest.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

void write(std::ostream& dest, const Layout& layout, std::span<const Item> items) {
  LineBuffer& lines = line_buffer();
  format_lines(*layout.program_, layout.text_, lines, items);
  write_text(dest, lines.view());
}

void write(std::ostream& dest, const Layout& layout, std::initializer_list<Item> items) {
  write(dest, layout, std::span<const Item>(items.begin(), items.size()));
}

std::string list_line(std::span<const Item> items) {
  LineBuffer& line = line_buffer();
  append_list_line(line, items);
  return std::string(line.view());
}

void write_list(std::ostream& dest, std::initializer_list<Item> items) {
  LineBuffer& line = line_buffer();
  append_list_line(line, std::span<const Item>(items.begin(), items.size()));
  line.push('\n');
  write_text(dest, line.view());
}

}  // namespace tovrin::fmt
