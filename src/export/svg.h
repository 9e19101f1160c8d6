// Small SVG pictures written as text: a canvas that appends elements, the
// colour-blind-safe palette of Okabe and Ito, and the axis ticks of a plot.
// Coordinates are pixels from the top left, written with one decimal.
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

// An SVG document of `width` x `height` pixels that scales down with its
// container.  `title` names it for screen readers and tooltips; `expected`
// is the length the text is expected to reach, reserved at once.
class Canvas {
 public:
  Canvas(int width, int height, std::string_view title, std::size_t expected = 16384);

  // Text at (x, y), the baseline's start unless `anchor` is "middle" or
  // "end"; `extra` holds further attributes (written as given).
  void text(double x, double y, std::string_view s, std::string_view anchor = "start",
            int size = kSmallFontSize, std::string_view extra = "");
  void rect(double x, double y, double w, double h, std::string_view fill,
            std::string_view extra = "");
  void line(double x1, double y1, double x2, double y2, std::string_view stroke,
            double stroke_width = 1.0, std::string_view extra = "");
  void circle(double x, double y, double r, std::string_view fill, std::string_view extra = "");
  // Written as given: the caller escapes.
  void raw(std::string_view element) { out_ += element; }

  // The finished document.
  std::string finish();

 private:
  std::string out_;
};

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
