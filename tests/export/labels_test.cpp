// Labels placed beside their points: never over another label or a mark
// that is not their own, always inside the plot, and given up when no
// place is free.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/labels.h"

namespace tovrin {
namespace {

TEST(Labels, TextWidthsFollowTheFont) {
  EXPECT_DOUBLE_EQ(text_width("", 12), 0.0);
  EXPECT_NEAR(text_width("0", 2048), 1303, 1e-9);  // a digit of DejaVu Sans
  EXPECT_GT(text_width("WWW", 12), text_width("iii", 12) * 3);
  EXPECT_NEAR(text_width("\xC3\xA9t\xC3\xA9", 12), text_width("ete", 12) + 2 * (1600 - 1260) * 12.0 / 2048, 1e-9);
  const LabelBox b = text_box(100, 50, "end", 10, "1999", 0);
  EXPECT_NEAR(b.x1, 100, 1e-9);
  EXPECT_NEAR(b.x1 - b.x0, text_width("1999", 10), 1e-9);
  EXPECT_LT(b.y0, 50);
  EXPECT_GT(b.y1, 50);  // the descent
}

TEST(Labels, NamesAreShortenedAndCutToFit) {
  EXPECT_EQ(short_name("Heathrow (London Airport)"), "Heathrow");
  EXPECT_EQ(short_name("Lowestoft / Lowestoft Monckton Ave from Sept 2007"), "Lowestoft");
  EXPECT_EQ(short_name("BAIBENE, CORRIENTES"), "BAIBENE");
  EXPECT_EQ(short_name("Newton Rigg"), "Newton Rigg");
  EXPECT_EQ(fit_text("Oxford", 12, 200), "Oxford");
  const std::string cut = fit_text("Sutton Bonington Experimental Farm", 12, 100);
  EXPECT_LE(text_width(cut, 12), 100);
  EXPECT_EQ(cut.substr(cut.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(cut.rfind("Sutton Bon", 0), 0u);
  // Cut after a whole character, never inside one.
  const std::string accents = fit_text("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 12, 30);
  EXPECT_EQ((accents.size() - 3) % 2, 0u);
}

// Thirty points on top of each other, each asking for a place over three
// rings: every label placed is free of every other box taken.
TEST(Labels, APlaceIsTakenOnlyWhenFree) {
  const LabelBox area{0, 0, 300, 200};
  LabelPlacer placer(area);
  std::vector<std::size_t> marks;
  for (int k = 0; k < 30; ++k) marks.push_back(placer.block(150 + (k % 5), 100 + (k / 5), 3));
  std::vector<std::size_t> owner;  // the mark of each label placed, in order
  for (int k = 0; k < 30; ++k) {
    const auto at = placer.place(150 + (k % 5), 100 + (k / 5), 3, "Station " + std::to_string(k), 12,
                                 {0, 2, false}, marks[static_cast<std::size_t>(k)]);
    if (at) owner.push_back(marks[static_cast<std::size_t>(k)]);
  }
  EXPECT_GT(owner.size(), 5u);
  EXPECT_LT(owner.size(), 30u);  // not every label fits: those left out are not drawn
  const std::vector<LabelBox>& taken = placer.taken();
  ASSERT_EQ(taken.size(), 30u + owner.size());
  for (std::size_t a = 30; a < taken.size(); ++a) {
    EXPECT_TRUE(taken[a].inside(area));
    for (std::size_t b = 0; b < taken.size(); ++b) {
      if (b == a || b == owner[a - 30]) continue;  // a label may touch its own mark only
      EXPECT_FALSE(taken[a].overlaps(taken[b])) << a << " " << b;
    }
  }
}

TEST(Labels, TheFirstFreePlaceIsBesideTheMarkOnTheRight) {
  LabelPlacer placer({0, 0, 400, 400});
  placer.block(200, 200, 6);
  const auto first = placer.place(200, 200, 6, "Oxford", 12, {});
  ASSERT_TRUE(first.has_value());
  EXPECT_STREQ(first->anchor, "start");
  EXPECT_GT(first->x, 206);
  EXPECT_EQ(first->ring, 0);
  // Against the right edge: on the left.
  LabelPlacer edge({0, 0, 230, 400});
  edge.block(200, 200, 6);
  const auto left = edge.place(200, 200, 6, "Oxford", 12, {});
  ASSERT_TRUE(left.has_value());
  EXPECT_STREQ(left->anchor, "end");
  // No room at all: none.
  LabelPlacer tight({190, 190, 210, 210});
  EXPECT_FALSE(tight.place(200, 200, 6, "Oxford", 12, {0, 2, false}).has_value());
}

// A minor mark (a year's dot) keeps a label off only when the label is
// not allowed to cover it; a major one always does.
TEST(Labels, AMinorMarkMayBeCoveredWhenAsked) {
  for (bool minor : {false, true}) {
    LabelPlacer placer({0, 0, 400, 400});
    placer.block(200, 200, 6);
    // Minor or major marks right of, left of, above and below the mark.
    for (double dx : {-40.0, -20.0, 20.0, 40.0}) placer.block(200 + dx, 200, 3, minor);
    for (double dy : {-14.0, 14.0}) {
      for (double dx : {-30.0, -10.0, 10.0, 30.0}) placer.block(200 + dx, 200 + dy, 3, minor);
    }
    EXPECT_FALSE(placer.place(200, 200, 6, "Oxford", 12, {0, 0, false}).has_value());
    EXPECT_EQ(placer.place(200, 200, 6, "Oxford", 12, {0, 0, true}).has_value(), minor);
  }
}

}  // namespace
}  // namespace tovrin
