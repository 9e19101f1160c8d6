/*
 * Writes SVG figures straight into a string, with every number at a tenth's precision. A Canvas
 * opens the svg element with a white background rectangle, and each drawing call then appends one
 * element. Attributes collects extra attributes and an optional hover title for those calls, and
 * PathData collects path commands. Groups and links go on a stack of open elements that end_group
 * and end_link pop. finish closes any still open, ends the svg and hands the text over. ticks,
 * tick_text and nice_ceiling choose axis values and their labels.
 */
#include "export/svg.h"

#include <array>
#include <charconv>
#include <cmath>

#include "export/markup.h"
#include "numeric/convert.h"

namespace tovrin::svg {

void append_number(std::string& out, double x) {
  // Tenths as a whole number, written with integer arithmetic: a figure
  // writes hundreds of thousands of coordinates.  Values that round to
  // zero are written "0.0", without a sign.
  const int tenths = floor_to_int(x * 10.0 + 0.5);
  if (tenths < 0) out += '-';
  // The sign is already written, so only the magnitude is formed, in unsigned arithmetic. For
  // example, -1.26 gives floor(-12.1) = -13, written "-1.3", and -0.04 gives floor(0.1) = 0,
  // written "0.0".
  const unsigned magnitude = tenths < 0 ? 0u - static_cast<unsigned>(tenths)
                                        : static_cast<unsigned>(tenths);
  char digits[16];
  // The whole part, then the one decimal digit: 13 tenths becomes "1", ".", "3".
  char* end = std::to_chars(digits, digits + sizeof digits, magnitude / 10u).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + magnitude % 10u);
  out.append(digits, end);
}

namespace {

void attribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_number(out, value);
  out += '"';
}

void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  append_escaped(out, value);
  out += '"';
}

// A mark's shape about the origin: its element and its geometry.
struct MarkShape {
  std::string_view element, geometry;
};
MarkShape mark_shape(Shape shape) {
  switch (shape) {
    case Shape::kSquare:
      // Each geometry is fixed in user units about the origin; mark places and sizes it with a
      // transform.
      return {"rect", " x=\"-5.1\" y=\"-5.1\" width=\"10.2\" height=\"10.2\""};
    case Shape::kTriangle: return {"path", " d=\"M0 -6.6L6 4.8L-6 4.8Z\""};
    case Shape::kDiamond: return {"path", " d=\"M0 -6.9L6.9 0L0 6.9L-6.9 0Z\""};
    case Shape::kCircle: break;
  }
  // Both kCircle and any other value fall through to the circle.
  return {"circle", " r=\"6\""};
}

}  // namespace

Attributes& Attributes::add(std::string_view name, std::string_view value) {
  attribute(text_, name, value);
  return *this;
}

Attributes& Attributes::title(std::string_view hover) {
  // A later title replaces an earlier one. It is escaped once here and copied as is when written.
  title_.clear();
  append_escaped(title_, hover);
  has_title_ = true;
  return *this;
}

PathData& PathData::horizontal(double dx) {
  text_ += 'h';
  // The magnitude is rounded, so halves round away from zero: -2.25 gives "h-2.3", where
  // append_number(-2.25) would give "-2.2".
  if (dx < 0) {
    text_ += '-';
    dx = -dx;
  }
  append_number(text_, dx);
  return *this;
}

PathData& PathData::vertical(int dy) {
  text_ += 'v';
  // Whole numbers are written exactly, without a tenths digit.
  text_ += std::to_string(dy);
  return *this;
}

PathData& PathData::vertical_to(double y) {
  text_ += 'V';
  append_number(text_, y);
  return *this;
}

PathData& PathData::close() {
  text_ += 'z';
  return *this;
}

std::string pattern_fill(std::string_view id) {
  std::string out = "url(#";
  out += id;
  out += ')';
  return out;
}

Canvas::Canvas(int width, int height, std::string_view title, std::size_t expected) {
  out_.reserve(expected);
  // The expected size only reserves capacity. The white rectangle drawn next fills the whole
  // canvas.
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) +
         "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" role=\"img\">\n<title>" +
         xml_escape(title) + "</title>\n";
  rect(0, 0, width, height, "#FFFFFF");
}

void Canvas::end_element(std::string_view name, const Attributes& more) {
  out_ += more.text_;
  close_element(name, more);
}

void Canvas::close_element(std::string_view name, const Attributes& titled, bool end_line) {
  // Without a title the element closes itself; with one it gets a title child so that viewers show
  // the hover text.
  if (!titled.has_title_) {
    out_ += "/>";
  } else {
    out_ += "><title>";
    out_ += titled.title_;
    out_ += "</title></";
    out_ += name;
    out_ += '>';
  }
  // mark passes false to keep its shape on the same line as its enclosing g.
  if (end_line) out_ += '\n';
}

void Canvas::text(double x, double y, std::string_view s, std::string_view anchor, int size,
                  const Attributes& more) {
  out_ += "<text";
  attribute(out_, "x", x);
  attribute(out_, "y", y);
  // font-size is written only when it differs from kGroupFontSize, and the anchor only when it is
  // not "start".
  if (size != kGroupFontSize) {
    out_ += " font-size=\"";
    out_ += std::to_string(size);
    out_ += '"';
  }
  if (anchor != "start") attribute(out_, "text-anchor", anchor);
  out_ += more.text_;
  out_ += '>';
  if (more.has_title_) {
    out_ += "<title>";
    out_ += more.title_;
    out_ += "</title>";
  }
  append_escaped(out_, s);
  out_ += "</text>\n";
}

void Canvas::rect(double x, double y, double w, double h, std::string_view fill,
                  const Attributes& more) {
  out_ += "<rect";
  attribute(out_, "x", x);
  attribute(out_, "y", y);
  attribute(out_, "width", w);
  attribute(out_, "height", h);
  attribute(out_, "fill", fill);
  end_element("rect", more);
}

void Canvas::line(double x1, double y1, double x2, double y2, std::string_view stroke,
                  double stroke_width, const Attributes& more) {
  out_ += "<line";
  attribute(out_, "x1", x1);
  attribute(out_, "y1", y1);
  attribute(out_, "x2", x2);
  attribute(out_, "y2", y2);
  attribute(out_, "stroke", stroke);
  attribute(out_, "stroke-width", stroke_width);
  end_element("line", more);
}

void Canvas::circle(double x, double y, double r, std::string_view fill, const Attributes& more) {
  out_ += "<circle";
  attribute(out_, "cx", x);
  attribute(out_, "cy", y);
  attribute(out_, "r", r);
  attribute(out_, "fill", fill);
  end_element("circle", more);
}

void Canvas::path(const Attributes& a, const PathData& d) {
  out_ += "<path";
  out_ += a.text_;
  out_ += " d=\"";
  out_ += d.text();  // commands and numbers only: nothing to escape
  out_ += '"';
  close_element("path", a);
}

void Canvas::mark(double x, double y, Shape shape, const Attributes& style, double scale) {
  out_ += "<g transform=\"translate(";
  append_number(out_, x);
  out_ += ' ';
  append_number(out_, y);
  out_ += ')';
  // The scale is written with to_chars rather than in tenths, so a scale such as 1.25 keeps every
  // digit.
  if (scale != 1.0) {
    out_ += " scale(";
    std::array<char, 32> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), scale).ptr;
    out_.append(digits.data(), end);
    out_ += ')';
  }
  out_ += "\">";
  const MarkShape m = mark_shape(shape);
  out_ += '<';
  out_ += m.element;
  out_ += m.geometry;
  out_ += style.text_;
  close_element(m.element, style, false);
  out_ += "</g>";
}

void Canvas::hatching(std::string_view id, int spacing, int line_width, std::string_view colour,
                      std::string_view background) {
  // The size is passed as text, so these attributes go through the escaping overload rather than
  // the tenths one.
  const std::string size = std::to_string(spacing);
  out_ += "<defs><pattern";
  attribute(out_, "id", id);
  attribute(out_, "width", size);
  attribute(out_, "height", size);
  // The pattern's vertical line, rotated by 45 degrees, gives diagonal hatching; shapes use it
  // through pattern_fill(id).
  out_ += " patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\"><rect";
  attribute(out_, "width", size);
  attribute(out_, "height", size);
  attribute(out_, "fill", background);
  out_ += "/><line x1=\"0\" y1=\"0\" x2=\"0\"";
  attribute(out_, "y2", size);
  attribute(out_, "stroke", colour);
  attribute(out_, "stroke-width", std::to_string(line_width));
  out_ += "/></pattern></defs>\n";
}

void Canvas::open(std::string_view name, const Attributes& a, Opening opening) {
  out_ += '<';
  out_ += name;
  out_ += a.text_;
  out_ += '>';
  if (a.has_title_) {
    out_ += "<title>";
    out_ += a.title_;
    out_ += "</title>";
  }
  if (opening == Opening::kOwnLine) out_ += '\n';
  open_.push_back(name);
}

void Canvas::close_open() {
  // Closing with nothing open writes nothing.
  if (open_.empty()) return;
  out_ += "</";
  out_ += open_.back();
  out_ += ">\n";
  open_.pop_back();
}

void Canvas::group(const Attributes& a, Opening opening) { open("g", a, opening); }

void Canvas::end_group() { close_open(); }

void Canvas::link(std::string_view href, const Attributes& a, Opening opening) {
  Attributes all;
  all.add("href", href);
  // href comes first, then the caller's attributes, with its title carried over.
  all.text_ += a.text_;
  all.title_ = a.title_;
  all.has_title_ = a.has_title_;
  open("a", all, opening);
}

void Canvas::end_link() { close_open(); }

void Canvas::point(std::string_view href, const Attributes& a) {
  // With no href the point becomes a plain group. Since end_group and end_link both pop the same
  // stack, either one closes it.
  if (href.empty()) {
    group(a, Opening::kSharedLine);
  } else {
    link(href, a);
  }
}

std::string Canvas::finish() {
  while (!open_.empty()) close_open();
  out_ += "</svg>\n";
  return std::move(out_);
}


std::vector<double> ticks(double lo, double hi, int most) {
  std::vector<double> out;
  // Returns nothing for non-finite bounds, lo > hi or most < 1, and a single tick when lo == hi.
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi || most < 1) return out;
  if (lo == hi) return {lo};
  const double raw = (hi - lo) / most;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  // Tries steps of 1, 2, 5 and 10 times the power of ten below the raw step, keeping the first
  // that gives at most `most` ticks. For 0..7 with most 5: raw 1.4, so step 1 gives 8 ticks and
  // step 2 gives 4 (0, 2, 4, 6).
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (std::floor(hi / step) - std::ceil(lo / step) + 1 <= most) break;
  }
  // The small tolerance keeps a tick lying exactly at hi despite rounding error.
  for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9; k += 1.0) {
    out.push_back(k * step);
  }
  return out;
}

std::string tick_text(double value, double step) {
  int decimals = 0;
  // Uses the fewest decimals, at most 6, that make the step whole: a step of 0.25 gives 2.
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  // Values within rounding error of zero are written as zero, so no "-0.00" appears.
  if (std::fabs(value) < step * 1e-9) value = 0.0;
  return fixed_text(value, decimals);
}

double nice_ceiling(double x) {
  // Non-positive or non-finite x gives 1.
  if (!(x > 0.0) || !std::isfinite(x)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  // Picks the smallest listed multiple of x's power of ten that reaches x: 730 has power 100, so
  // the result is 800.
  for (double m : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
    if (m * power >= x) return m * power;
  }
  // Reached only if rounding leaves every multiple below x.
  return 10.0 * power;
}

}  // namespace tovrin::svg
