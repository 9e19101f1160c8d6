// The pieces of HTML the network's pages share: tables (optionally
// sortable by a click on a column's heading, with a small script the page
// works without), links and numbers in cells.  Every cell and heading is
// HTML already escaped by the caller (xml_escape).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tovrin {

using HtmlRow = std::vector<std::string>;

struct HtmlTable {
  std::vector<std::string> header;
  std::vector<HtmlRow> rows;
  int text_columns = 0;   // the first columns hold text (left-aligned)
  bool sortable = false;  // class="sortable": kSortScript sorts it
  std::string id = {};    // "" for none
};

void append_table(std::string& out, const HtmlTable& t);

// <a href="HREF">TEXT</a>, `href` escaped here, `text` already HTML.
std::string html_link(std::string_view href, std::string_view text);

// A script that sorts the rows of every table of class "sortable" by the
// column whose heading is clicked (numbers as numbers, empty cells last;
// a second click reverses), for a page that works without it.
extern const char* const kSortScript;

// The style sheet of the 20-gauge page, which the network's pages start
// from.
extern const char* const kPageStyle;

// The style sheet of the network's pages: kPageStyle, and what their
// tables and figures add.
extern const std::string kNetworkStyle;

// "1 gauge", "3 gauges": a count and its noun.
std::string counted(long long n, std::string_view one, std::string_view many);

}  // namespace tovrin
