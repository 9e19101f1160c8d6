// Line layouts: the field notation in which every console and report line of
// TOVRIN is written, and in which the rainfall files are read.
//
// A layout is a parenthesised list of fields, for instance
// "(8X,I5,1X,12(I5,A1))".  Fields: Iw, Fw.d, Gw.d, Aw, A, nX, /, 'text' and
// repeated groups n(...).  A Layout is parsed once (keep it in a static) and
// then writes lines from a list of items, or reads one line into targets.
//
// Writing follows the classic rules: the walk stops at the first data field
// that has no item left (literals and slashes before it are still written);
// at the closing parenthesis with items left the line ends and the walk
// resumes at the last top-level group with its repeat count (or at the start
// when there is no group).  Values too wide for their field come out as
// asterisks.  Blanks that nX would leave at the very end of a line are not
// written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tovrin::fmt {

// One item of a laid-out or list line: an integer, a real or a text.  A
// text item given as a string only refers to its characters, which must
// outlive the write; a single character is held by value.
class Item {
 public:
  enum class Kind : unsigned char { kInt, kReal, kText };

  Item(int v) : kind_(Kind::kInt) { value_.i = v; }
  Item(float v) : kind_(Kind::kReal) { value_.r = v; }
  Item(std::string_view s) : size_(static_cast<std::uint32_t>(s.size())), kind_(Kind::kText) {
    value_.p = s.data();
  }
  Item(const char* s) : Item(std::string_view(s)) {}
  Item(const std::string& s) : Item(std::string_view(s)) {}
  // A single character (a quality flag, a plot mark) is a text of length 1.
  Item(char c) : size_(1), kind_(Kind::kText), char_(c), is_char_(true) {}

  Kind kind() const { return kind_; }
  int int_value() const { return kind_ == Kind::kInt ? value_.i : 0; }
  float real_value() const { return kind_ == Kind::kReal ? value_.r : 0.0f; }
  std::string_view text() const {
    if (kind_ != Kind::kText) return {};
    return is_char_ ? std::string_view(&char_, 1) : std::string_view(value_.p, size_);
  }

 private:
  // Sixteen bytes, so that the items of a long line stay few cache lines.
  union {
    int i;
    float r;
    const char* p;
  } value_{};
  std::uint32_t size_ = 0;  // length of a text
  Kind kind_;
  char char_ = ' ';
  bool is_char_ = false;
};

// A receiving item of a laid-out read.
class Target {
 public:
  enum class Kind { kInt, kReal, kText, kChar };

  Target(int* p) : kind_(Kind::kInt), int_(p) {}
  Target(float* p) : kind_(Kind::kReal), real_(p) {}
  // Receives exactly the characters of its Aw field (padded with blanks).
  Target(std::string* p) : kind_(Kind::kText), text_(p) {}
  // Receives the first character of its Aw field.
  Target(char* p) : kind_(Kind::kChar), char_(p) {}

  Kind kind() const { return kind_; }
  int* int_ptr() const { return int_; }
  float* real_ptr() const { return real_; }
  std::string* text_ptr() const { return text_; }
  char* char_ptr() const { return char_; }

 private:
  Kind kind_;
  int* int_ = nullptr;
  float* real_ = nullptr;
  std::string* text_ = nullptr;
  char* char_ = nullptr;
};

// Where a laid-out read failed: the numeric field at columns
// first_column .. first_column + width - 1 (from 1) holds a character that is
// not part of a number, or a number out of range.
struct ReadError {
  int first_column = 0;
  int width = 0;
};

struct CompiledLayout;  // the walking form of a layout, private to the writer

class Layout {
 public:
  // Parses the layout text; a malformed layout is a programming error and
  // throws std::logic_error.
  explicit Layout(std::string_view text);
  ~Layout();
  Layout(Layout&&) noexcept;
  Layout& operator=(Layout&&) noexcept;

  // Appends the lines for `items` to `out`, each ended by '\n'.
  void format(std::string& out, std::span<const Item> items) const;

  // Reads one line into `targets` in order.  A line shorter than the layout
  // counts as padded with blanks; characters beyond it are ignored.  Numeric
  // fields ignore blanks, read an all-blank field as 0 and accept a sign, a
  // decimal point and an exponent (Fw.d without a point scales by 10**-d).
  // Returns false and fills *error when a numeric field cannot be read.
  bool read(std::string_view line, std::span<const Target> targets, ReadError* error) const;

  const std::string& text() const { return text_; }

 private:
  friend void write(std::ostream& dest, const Layout& layout, std::span<const Item> items);
  std::string text_;
  std::unique_ptr<CompiledLayout> program_;
};

// Writes the lines for `items` laid out by `layout` to `dest`.
void write(std::ostream& dest, const Layout& layout, std::span<const Item> items);
void write(std::ostream& dest, const Layout& layout, std::initializer_list<Item> items);

// A list line: one blank, then the texts exactly as stored with nothing
// between them; a number after a text is preceded by one blank and written
// without leading blanks.  Without items the line is a single blank.
std::string list_line(std::span<const Item> items);
void write_list(std::ostream& dest, std::initializer_list<Item> items);

// Single-field helpers, exposed for the plot labels and for tests.
// Each appends exactly `w` characters to `out`.
void put_int(std::string& out, int value, int w);
void put_fixed(std::string& out, float value, int w, int d);
void put_general(std::string& out, float value, int w, int d);

}  // namespace tovrin::fmt
