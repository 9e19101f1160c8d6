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
// name in its hover title.  Boxes are measured with the advance widths of
// DejaVu Sans, the figures' first font.
#pragma once

#include <optional>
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

  // A mark of radius `r` at (x, y) that no label may cover; its index, for
  // place()'s `own`.
  std::size_t block(double x, double y, double r);

  // The first free place of `text` (at `size` pixels) around the mark of
  // radius `r` at (x, y), over `rings` rings (1: beside the mark only);
  // the box it takes is then taken.  The mark `own` (an index from block)
  // is the label's own and may be touched.  None when no place is free.
  std::optional<Place> place(double x, double y, double r, std::string_view text, double size,
                             int rings, std::optional<std::size_t> own = std::nullopt);

  // Every box taken, marks first as blocked, then labels as placed.
  const std::vector<LabelBox>& taken() const { return taken_; }

 private:
  bool free(const LabelBox& box, std::optional<std::size_t> own) const;

  LabelBox area_;
  std::vector<LabelBox> taken_;
};

}  // namespace tovrin
