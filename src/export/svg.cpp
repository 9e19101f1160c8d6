#include "export/svg.h"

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
  const unsigned magnitude = tenths < 0 ? 0u - static_cast<unsigned>(tenths)
                                        : static_cast<unsigned>(tenths);
  char digits[16];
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

void extra_attributes(std::string& out, std::string_view extra) {
  if (extra.empty()) return;
  out += ' ';
  out += extra;
}

}  // namespace

Canvas::Canvas(int width, int height, std::string_view title, std::size_t expected) {
  out_.reserve(expected);
  out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) +
         "\" font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\" role=\"img\">\n<title>" +
         xml_escape(title) + "</title>\n";
  rect(0, 0, width, height, "#FFFFFF");
}

void Canvas::text(double x, double y, std::string_view s, std::string_view anchor, int size,
                  std::string_view extra) {
  out_ += "<text";
  attribute(out_, "x", x);
  attribute(out_, "y", y);
  out_ += " font-size=\"" + std::to_string(size) + "\"";
  if (anchor != "start") {
    out_ += " text-anchor=\"";
    out_ += anchor;
    out_ += '"';
  }
  extra_attributes(out_, extra);
  out_ += '>';
  append_escaped(out_, s);
  out_ += "</text>\n";
}

void Canvas::rect(double x, double y, double w, double h, std::string_view fill,
                  std::string_view extra) {
  out_ += "<rect";
  attribute(out_, "x", x);
  attribute(out_, "y", y);
  attribute(out_, "width", w);
  attribute(out_, "height", h);
  out_ += " fill=\"";
  out_ += fill;
  out_ += '"';
  extra_attributes(out_, extra);
  out_ += "/>\n";
}

void Canvas::line(double x1, double y1, double x2, double y2, std::string_view stroke,
                  double stroke_width, std::string_view extra) {
  out_ += "<line";
  attribute(out_, "x1", x1);
  attribute(out_, "y1", y1);
  attribute(out_, "x2", x2);
  attribute(out_, "y2", y2);
  out_ += " stroke=\"";
  out_ += stroke;
  out_ += '"';
  attribute(out_, "stroke-width", stroke_width);
  extra_attributes(out_, extra);
  out_ += "/>\n";
}

void Canvas::circle(double x, double y, double r, std::string_view fill, std::string_view extra) {
  out_ += "<circle";
  attribute(out_, "cx", x);
  attribute(out_, "cy", y);
  attribute(out_, "r", r);
  out_ += " fill=\"";
  out_ += fill;
  out_ += '"';
  extra_attributes(out_, extra);
  out_ += "/>\n";
}

std::string Canvas::finish() {
  out_ += "</svg>\n";
  return std::move(out_);
}

std::vector<double> ticks(double lo, double hi, int most) {
  std::vector<double> out;
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi || most < 1) return out;
  if (lo == hi) return {lo};
  const double raw = (hi - lo) / most;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * power;
    if (std::floor(hi / step) - std::ceil(lo / step) + 1 <= most) break;
  }
  for (double k = std::ceil(lo / step); k * step <= hi + step * 1e-9; k += 1.0) {
    out.push_back(k * step);
  }
  return out;
}

std::string tick_text(double value, double step) {
  int decimals = 0;
  while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                   std::round(step * std::pow(10.0, decimals))) > 1e-6) {
    ++decimals;
  }
  if (std::fabs(value) < step * 1e-9) value = 0.0;
  return fixed_text(value, decimals);
}

double nice_ceiling(double x) {
  if (!(x > 0.0) || !std::isfinite(x)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(x)));
  for (double m : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
    if (m * power >= x) return m * power;
  }
  return 10.0 * power;
}

}  // namespace tovrin::svg
