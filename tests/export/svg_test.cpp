// The canvas writes every element of a figure: whatever text or attribute
// value it is given, the document stays well-formed, titles land inside
// their elements, groups nest and close, and path data keeps its numbers.
#include "export/svg.h"

#include <gtest/gtest.h>

#include <string>

#include "export/xml_reader.h"

namespace tovrin {
namespace {

using svg::Attributes;
using svg::Canvas;
using svg::PathData;
using testing::read_xml;
using testing::XmlDocument;
using testing::XmlElement;

const XmlElement* only(const XmlDocument& doc, const std::string& name) {
  const auto found = doc.all(name);
  return found.size() == 1 ? found.front() : nullptr;
}

// Text, attribute values and titles that are markup, or not UTF-8, are
// written as text.
TEST(Canvas, EscapesTextAttributeValuesAndTitles) {
  const std::string nasty = "<A&B> \"quoted\" 'single' \x01\xFF";
  Canvas c(100, 50, nasty);
  c.text(1, 2, nasty, "start", svg::kSmallFontSize, Attributes().add("data-label", nasty).title(nasty));
  c.rect(1, 2, 3, 4, nasty, Attributes().title(nasty));
  c.group(Attributes().add("class", nasty).title(nasty));
  c.end_group();
  const std::string svg = c.finish();
  const XmlDocument doc = read_xml(svg);
  ASSERT_TRUE(doc.well_formed) << doc.fault << "\n" << svg;
  EXPECT_EQ(svg.find("<A&"), std::string::npos);
  EXPECT_EQ(svg.find("\xFF"), std::string::npos);
  const XmlElement* text = only(doc, "text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->attr("data-label"), "&lt;A&amp;B&gt; &quot;quoted&quot; &#39;single&#39; "
                                      "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(doc.all("title").size(), 4u);  // the document's, the text's, the rectangle's, the group's
}

// A title is the first child of its element, and an element with one is
// closed by its end tag.
TEST(Canvas, HoverTitlesBelongToTheirElements) {
  Canvas c(100, 50, "doc");
  c.circle(5, 5, 2, "#000000", Attributes().title("point A"));
  c.text(5, 20, "label", "middle", svg::kSmallFontSize, Attributes().title("about A"));
  PathData d;
  d.move_to(0, 0).line_to(10, 10);
  c.path(Attributes().add("class", "trace").title("the trace"), d);
  c.mark(30, 30, svg::Shape::kSquare, Attributes().add("fill", "#E69F00").title("station B"));
  c.rect(1, 1, 2, 2, "#FFFFFF");
  const std::string svg = c.finish();
  const XmlDocument doc = read_xml(svg);
  ASSERT_TRUE(doc.well_formed) << doc.fault << "\n" << svg;
  for (const char* owner : {"circle", "text", "path", "rect"}) {
    int titled = 0;
    for (const XmlElement* t : doc.all("title")) {
      if (t->parent >= 0 && doc.elements[static_cast<std::size_t>(t->parent)].name == owner) {
        ++titled;
      }
    }
    EXPECT_EQ(titled, 1) << owner;  // the background rectangle and the last one have none
  }
  EXPECT_NE(svg.find("<text x=\"5.0\" y=\"20.0\" font-size=\"11\" text-anchor=\"middle\">"
                     "<title>about A</title>label</text>\n"),
            std::string::npos);
  EXPECT_NE(svg.find("<path class=\"trace\" d=\"M0.0 0.0L10.0 10.0\"><title>the trace</title></path>\n"),
            std::string::npos);
}

TEST(Canvas, GroupsNestAndFinishClosesThoseLeftOpen) {
  Canvas c(100, 50, "doc");
  c.group(Attributes().add("class", "outer"));
  c.group(Attributes().add("class", "point"), svg::Opening::kSharedLine);
  c.mark(10, 20, svg::Shape::kCircle, Attributes().add("fill", "#000000"));
  c.text(12, 20, "A", "start", svg::kGroupFontSize);
  c.end_group();
  c.group(Attributes().add("class", "left-open"));
  c.rect(0, 0, 1, 1, "#000000");
  const std::string svg = c.finish();
  const XmlDocument doc = read_xml(svg);
  ASSERT_TRUE(doc.well_formed) << doc.fault << "\n" << svg;
  // A point's group, its mark and its label share one line.
  EXPECT_NE(svg.find("<g class=\"point\"><g transform=\"translate(10.0 20.0)\"><circle r=\"6\" "
                     "fill=\"#000000\"/></g><text x=\"12.0\" y=\"20.0\">A</text>\n</g>\n"),
            std::string::npos)
      << svg;
  int outer = -1;
  for (const XmlElement& e : doc.elements) {
    if (e.attr("class") == "outer") outer = doc.index_of(&e);
  }
  ASSERT_GE(outer, 0);
  for (const XmlElement& e : doc.elements) {
    if (e.attr("class") == "point" || e.attr("class") == "left-open") {
      EXPECT_TRUE(doc.inside(doc.index_of(&e), outer)) << e.attr("class");
    }
  }
  const std::string end = "<rect x=\"0.0\" y=\"0.0\" width=\"1.0\" height=\"1.0\" fill=\"#000000\"/>\n"
                          "</g>\n</g>\n</svg>\n";
  ASSERT_GE(svg.size(), end.size());
  EXPECT_EQ(svg.substr(svg.size() - end.size()), end);
}

// A distance and its opposite are written alike but for the sign, also
// where a tenth is a tie; heights in whole pixels keep no decimals.
TEST(PathData, CommandsAndTheirNumbers) {
  PathData d;
  d.move_to(130, 56).horizontal(1.25).vertical(18).horizontal(-1.25).close();
  EXPECT_EQ(d.text(), "M130.0 56.0h1.3v18h-1.3z");
  PathData columns;
  columns.move_to(0.46, -0.04).vertical_to(12.36).line_to(-3.96, 7).dot(1, 2);
  EXPECT_EQ(columns.text(), "M0.5 0.0V12.4L-4.0 7.0M1.0 2.0h0.1");
  EXPECT_TRUE(PathData().empty());
}

TEST(Canvas, HatchingIsAFillElementsCanName) {
  Canvas c(100, 50, "doc");
  c.hatching("outside", 5, 2, svg::kGrey, "#FFFFFF");
  c.rect(0, 0, 10, 10, svg::pattern_fill("outside"));
  const std::string svg = c.finish();
  const XmlDocument doc = read_xml(svg);
  ASSERT_TRUE(doc.well_formed) << doc.fault;
  const XmlElement* pattern = only(doc, "pattern");
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->attr("id"), "outside");
  EXPECT_EQ(pattern->attr("width"), "5");
  EXPECT_EQ(svg::pattern_fill("outside"), "url(#outside)");
  EXPECT_NE(svg.find("fill=\"url(#outside)\""), std::string::npos);
}

}  // namespace
}  // namespace tovrin
