// Small SVG pictures written as text: a canvas that writes every element
// a figure draws (the figures write no markup of their own, and the canvas
// escapes what they hand it), the colour-blind-safe palette of Okabe and
// Ito, and the axis ticks of a plot.  Coordinates are pixels from the top
// left, written with one decimal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin::svg {

// The Okabe-Ito palette, distinguishable with every common colour-vision
// deficiency, and the greys used for frames and secondary marks.
inline constexpr const char* kBlack = "#000000";
inline constexpr const char* kOrange = "#E69F00";
inline constexpr const char* kSkyBlue = "#56B4E9";
inline constexpr const char* kBluishGreen = "#009E73";
inline constexpr const char* kYellow = "#F0E442";
inline constexpr const char* kBlue = "#0072B2";
inline constexpr const char* kVermillion = "#D55E00";
inline constexpr const char* kReddishPurple = "#CC79A7";
inline constexpr const char* kDarkGrey = "#555555";
inline constexpr const char* kGrey = "#999999";
inline constexpr const char* kLightGrey = "#E4E4E4";

inline constexpr int kFontSize = 13;       // titles of axes and panels
inline constexpr int kSmallFontSize = 11;  // tick labels, point labels
inline constexpr int kTitleFontSize = 15;

// Appends x with one decimal ("12.3", "-0.5", "0.0"); a coordinate, so
// within a few million pixels (NaN and infinite values must not reach here).
void append_number(std::string& out, double x);

// Further attributes of an element, written after those its drawing call
// writes, in the order added.  Values are escaped (xml_escape); names are
// the code's own and written as given.  A title is the element's hover
// text, written as its <title>.
//   Attributes().add("class", "bar").add("data-gauge", "3").title("A NORTH")
class Attributes {
 public:
  Attributes& add(std::string_view name, std::string_view value);
  Attributes& title(std::string_view hover);

 private:
  friend class Canvas;
  std::string text_;   // ' name="value"' for each, escaped
  std::string title_;  // escaped
  bool has_title_ = false;
};

// The data of a path (its "d" attribute), command by command; coordinates
// and distances are written as append_number writes them.
//   PathData d;
//   d.move_to(10, 20).horizontal(5).vertical(18).horizontal(-5).close();
class PathData {
 public:
  void reserve(std::size_t characters) { text_.reserve(characters); }
  PathData& move_to(double x, double y) { return point('M', x, y); }  // "Mx y"
  PathData& line_to(double x, double y) { return point('L', x, y); }  // "Lx y"
  // "hdx": a distance across; a negative one is written as "-" and its
  // length, so that a distance and its opposite round alike.
  PathData& horizontal(double dx);
  PathData& vertical(int dy);             // "vdy", whole pixels
  PathData& vertical_to(double y);        // "Vy"
  PathData& close();                      // "z"
  // "Mx yh0.1": a dot, drawn by a stroke with round caps.
  PathData& dot(double x, double y) {
    point('M', x, y);
    text_ += "h0.1";
    return *this;
  }

  bool empty() const { return text_.empty(); }
  const std::string& text() const { return text_; }

 private:
  PathData& point(char command, double x, double y) {
    text_ += command;
    append_number(text_, x);
    text_ += ' ';
    append_number(text_, y);
    return *this;
  }

  std::string text_;
};

// The shapes of a mark (Canvas::mark), of about the same area.
enum class Shape { kCircle, kSquare, kTriangle, kDiamond };

// Where a group's opening tag ends: on a line of its own, its elements
// following a line each; or sharing its line with the elements that follow
// it (a mark and its label).
enum class Opening { kOwnLine, kSharedLine };

// The size of a text that takes the font size of its group.
inline constexpr int kGroupFontSize = 0;

// An SVG document of `width` x `height` pixels that scales down with its
// container.  `title` names it for screen readers and tooltips; `expected`
// is the length the text is expected to reach, reserved at once.  Every
// element is written by a call below, each on a line of its own unless
// said otherwise; text and attribute values are escaped here.
class Canvas {
 public:
  Canvas(int width, int height, std::string_view title, std::size_t expected = 16384);

  // Text at (x, y), the baseline's start unless `anchor` is "middle" or
  // "end"; `size` kGroupFontSize writes no size.
  void text(double x, double y, std::string_view s, std::string_view anchor = "start",
            int size = kSmallFontSize, const Attributes& more = {});
  void rect(double x, double y, double w, double h, std::string_view fill,
            const Attributes& more = {});
  void line(double x1, double y1, double x2, double y2, std::string_view stroke,
            double stroke_width = 1.0, const Attributes& more = {});
  void circle(double x, double y, double r, std::string_view fill, const Attributes& more = {});
  // A path: `a`, then its data.
  void path(const Attributes& a, const PathData& d);

  // A mark about 12 pixels across centred on (x, y), its shape drawn about
  // the origin of a group moved to the point (and scaled by `scale` when
  // it is not 1: "translate(x y) scale(s)"), `style` (fill, stroke, and a
  // title) after its geometry.  No line break follows it: the label
  // written next shares its line.
  void mark(double x, double y, Shape shape, const Attributes& style, double scale = 1.0);

  // A fill of diagonal lines `spacing` pixels apart, `line_width` wide, in
  // `colour` over `background`; an element takes it as pattern_fill(id).
  void hatching(std::string_view id, int spacing, int line_width, std::string_view colour,
                std::string_view background);

  // Opens a group (<g>) with `a`; what is drawn until end_group() belongs
  // to it.  Groups nest.
  void group(const Attributes& a, Opening opening = Opening::kOwnLine);
  void end_group();

  // Opens a link (<a href="...">, then `a`) around what is drawn until
  // end_link(): a click on it in a browser follows `href`, relative to
  // the document that holds the figure.  Links and groups nest in each
  // other; each end closes the element opened last.
  void link(std::string_view href, const Attributes& a = {},
            Opening opening = Opening::kSharedLine);
  void end_link();

  // A point of a figure: a link to `href` (a group when `href` is empty)
  // with `a`, opened on the line of what follows; closed by end_point().
  void point(std::string_view href, const Attributes& a);
  void end_point() { close_open(); }

  // The finished document; a group or link still open is closed.
  std::string finish();

 private:
  // Ends an element begun with its own attributes: `more`, then "/>", or
  // its title and the end tag.
  void end_element(std::string_view name, const Attributes& more);
  // Ends an element whose attributes are written: "/>", or the title of
  // `titled` and the end tag; then the line unless `end_line` is false.
  void close_element(std::string_view name, const Attributes& titled, bool end_line = true);

  // Opens `name` with `a` (its title first inside it).
  void open(std::string_view name, const Attributes& a, Opening opening);
  // Closes the element opened last, when there is one.
  void close_open();

  std::string out_;
  std::vector<std::string_view> open_;  // "g" and "a", the innermost last
};

// How an element names a fill made by Canvas::hatching: "url(#id)".
std::string pattern_fill(std::string_view id);

// Ticks for an axis over [lo, hi]: multiples of 1, 2 or 5 times a power of
// ten, at most `most` of them, all within [lo, hi].  Empty when lo > hi or
// either is not finite.
std::vector<double> ticks(double lo, double hi, int most);

// The text of a tick value: as few decimals as the step between ticks needs.
std::string tick_text(double value, double step);

// The least of 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten
// that is at least x (1 for x <= 0 or not finite): the top of a value axis.
double nice_ceiling(double x);

}  // namespace tovrin::svg
