// How every figure shows a station's group: groups 1 to 4 each a colour of
// the palette and a shape of its own (so that they tell apart without
// colour too), a dark circle for a station without a group.  The 20-gauge
// biplots, the network's biplot and its map mark the groups alike.
#pragma once

#include <string>
#include <string_view>

#include "export/svg.h"

namespace tovrin {

// The groups that have a mark of their own.
inline constexpr int kMarkedGroups = 4;

// The fill and the shape of group `group` (1..kMarkedGroups); any other
// number, a station without a group: svg::kDarkGrey and a circle.
const char* group_colour(int group);
svg::Shape group_shape(int group);

// The mark of a station of group `group` centred on (x, y), outlined in
// black, `scale` times the canvas's mark (Canvas::mark); with `title`
// when it is not empty.
void group_mark(svg::Canvas& c, double x, double y, int group, std::string_view title = {},
                double scale = 1.0);

// Group `group`'s mark in a page's text: its shape as a character (● ■ ▲
// ◆) in its colour, as HTML.
std::string group_symbol(int group);

}  // namespace tovrin
