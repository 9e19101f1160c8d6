/*
 * Maps a group number to a palette colour and a shape, for SVG marks and for HTML text. Any number
 * outside 1..kMarkedGroups, including 0, gets dark grey and a circle, so every caller can pass an
 * ungrouped station straight through.
 */
#include "export/group_style.h"

#include <array>

namespace tovrin {

namespace {

constexpr std::array<const char*, kMarkedGroups> kColours = {svg::kOrange, svg::kSkyBlue,
                                                            svg::kBluishGreen, svg::kReddishPurple};
constexpr std::array<svg::Shape, kMarkedGroups> kShapes = {
    svg::Shape::kCircle, svg::Shape::kSquare, svg::Shape::kTriangle, svg::Shape::kDiamond};

bool marked(int group) { return group >= 1 && group <= kMarkedGroups; }

}  // namespace

const char* group_colour(int group) {
  return marked(group) ? kColours[static_cast<std::size_t>(group - 1)] : svg::kDarkGrey;
}

svg::Shape group_shape(int group) {
  return marked(group) ? kShapes[static_cast<std::size_t>(group - 1)] : svg::Shape::kCircle;
}

void group_mark(svg::Canvas& c, double x, double y, int group, std::string_view title,
                double scale) {
  svg::Attributes style;
  style.add("fill", group_colour(group)).add("stroke", "#000000").add("stroke-width", "0.8");
  // The hover title is attached only when one is given.
  if (!title.empty()) style.title(title);
  c.mark(x, y, group_shape(group), style, scale);
}

std::string group_symbol(int group) {
  static constexpr std::array<const char*, 4> kCharacters = {"\u25CF", "\u25A0", "\u25B2",
                                                             "\u25C6"};
  // kCharacters is indexed by the shape's numeric value rather than by the group, so each
  // character must stay in the order of the svg::Shape values it stands for.
  const svg::Shape shape = group_shape(group);
  return std::string("<span style=\"color:") + group_colour(group) + "\">" +
         kCharacters[static_cast<std::size_t>(shape)] + "</span>";
}

}  // namespace tovrin
