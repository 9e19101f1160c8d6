// Where the labels of a figure's points go, so that no two labels overlap,
// no label covers a mark it is not the label of, and none leaves the plot.
//
// The rule: points are labelled in an order of importance the figure
// chooses.  Each label tries, in turn, the places of its point's rings:
// ring 0 beside the mark (right, left, above and below on the right, on
// the left, straight above, straight below), then, when the figure asks
// for more rings, the same eight directions farther out, each with a thin
// leader line back to the mark.  The label takes the first place whose box
// overlaps no box taken before (marks and labels) and lies inside the
// plot; a label with no free place is not drawn, and its point keeps its
// name in its hover title.  A figure may let a label cover minor marks
// (blocked as such: a biplot's small year dots) when no place of the same
// rings is free of them; it never covers another label or a major mark.
// Boxes are measured with the advance widths of DejaVu Sans, the figures'
// first font.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

struct LabelBox {
  double x0, y0, x1, y1;  // left, top, right, bottom, in pixels
  bool overlaps(const LabelBox& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool inside(const LabelBox& o) const {
    return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1;
  }
};

// The advance of `text` (UTF-8) at `size` pixels in DejaVu Sans; a
// character it does not list counts as a wide letter.
double text_width(std::string_view text, double size);

// The box of `text` at `size` pixels drawn with its baseline at `y` and
// `anchor` ("start", "middle" or "end") at `x`, `pad` pixels added all
// round (the white halo of a label).
LabelBox text_box(double x, double y, std::string_view anchor, double size, std::string_view text,
                  double pad = 1.0);

// `text` as it fits in `width` pixels at `size`: whole, or cut after a
// whole character and ended with "…".
std::string fit_text(std::string_view text, double size, double width);

// The short form of a station's name for a crowded figure: the name up to
// " (", " / " or ", " when that leaves some of it ("Heathrow (London
// Airport)" is "Heathrow"); the whole name hovers over its point.
std::string short_name(std::string_view name);

class LabelPlacer {
 public:
  struct Place {
    double x, y;          // the baseline's anchor
    const char* anchor;   // "start", "middle" or "end"
    int ring;             // 0 beside the mark; farther rings want a leader
    double leader_x, leader_y;  // where a leader line from the mark ends
  };

  // Labels stay inside `area`.
  explicit LabelPlacer(LabelBox area) : area_(area) {}

  // A mark of radius `r` at (x, y) that no label may cover (a minor one:
  // none but those placed with `cover_minor`); its index, for place()'s
  // `own`.
  std::size_t block(double x, double y, double r, bool minor = false);

  // What place() may do.
  struct Rings {
    int first = 0, last = 0;   // the rings tried, 0 beside the mark
    bool cover_minor = false;  // whether the label may cover minor marks
  };

  // The first free place of `text` (at `size` pixels) around the mark of
  // radius `r` at (x, y), over the rings `rings`; the box it takes is then
  // taken.  The mark `own` (an index from block) is the label's own and
  // may be touched.  None when no place is free.
  std::optional<Place> place(double x, double y, double r, std::string_view text, double size,
                             Rings rings, std::optional<std::size_t> own = std::nullopt);

  // Every box taken, in order: marks as blocked, labels as placed.
  const std::vector<LabelBox>& taken() const { return taken_; }
  bool minor(std::size_t k) const { return minor_[k]; }

 private:
  bool free(const LabelBox& box, std::optional<std::size_t> own, bool cover_minor) const;

  LabelBox area_;
  std::vector<LabelBox> taken_;
  std::vector<bool> minor_;  // of each box taken
};

}  // namespace tovrin
