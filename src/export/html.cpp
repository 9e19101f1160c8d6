/*
 * Builds the HTML pieces the pages share. append_table writes a table into the caller's string,
 * html_link makes an anchor, and the style sheets and sort script are constants pasted into pages.
 * Headings, cells and link text go in as given, so they must already be escaped; only a table's id
 * and a link's href are escaped here.
 */
#include "export/html.h"

#include "export/markup.h"

namespace tovrin {

void append_table(std::string& out, const HtmlTable& t) {
  out += "<table";
  if (!t.id.empty()) out += " id=\"" + xml_escape(t.id) + "\"";
  if (t.sortable) out += " class=\"sortable\"";
  out += ">\n<thead><tr>";
  for (std::size_t k = 0; k < t.header.size(); ++k) {
    // Columns whose index is below text_columns get class t, which kPageStyle aligns left and lets
    // wrap. A row may hold fewer or more cells than the header has headings.
    out += static_cast<int>(k) < t.text_columns ? "<th class=\"t\">" : "<th>";
    out += t.header[k];
    out += "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (const HtmlRow& row : t.rows) {
    out += "<tr>";
    for (std::size_t k = 0; k < row.size(); ++k) {
      out += static_cast<int>(k) < t.text_columns ? "<td class=\"t\">" : "<td>";
      out += row[k];
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

std::string html_link(std::string_view href, std::string_view text) {
  std::string out = "<a href=\"";
  append_escaped(out, href);
  out += "\">";
  out += text;
  out += "</a>";
  return out;
}

// A click sorts ascending unless data-sorted already records that column; then it sorts descending
// and clears the record, so clicks alternate. Leading non-numeric characters are stripped before
// parseFloat. Cells with two different numbers sort by number, and the rest by localeCompare.
// Empty cells go last in both directions, because that test comes before the reversal.
const char* const kSortScript =
    "<script>\n"
    "document.querySelectorAll('table.sortable').forEach(function(table){\n"
    "  var heads=table.tHead.rows[0].cells;\n"
    "  for(var k=0;k<heads.length;k++){(function(k){\n"
    "    heads[k].title='Sort by this column';heads[k].style.cursor='pointer';\n"
    "    heads[k].addEventListener('click',function(){\n"
    "      var body=table.tBodies[0],rows=Array.prototype.slice.call(body.rows);\n"
    "      var up=table.getAttribute('data-sorted')!==String(k);\n"
    "      table.setAttribute('data-sorted',up?String(k):'');\n"
    "      var key=function(r){var t=r.cells[k]?r.cells[k].textContent.trim():'';\n"
    "        var n=parseFloat(t.replace(/^[^0-9.-]+/,''));return {t:t,n:n,e:t===''};};\n"
    "      rows.sort(function(a,b){var x=key(a),y=key(b);\n"
    "        if(x.e!==y.e)return x.e?1:-1;\n"
    "        var c=(!isNaN(x.n)&&!isNaN(y.n)&&x.n!==y.n)?x.n-y.n:x.t.localeCompare(y.t);\n"
    "        return up?c:-c;});\n"
    "      rows.forEach(function(r){body.appendChild(r);});\n"
    "    });})(k);}\n"
    "});\n"
    "</script>\n";

const char* const kPageStyle =
    "body{font-family:'DejaVu Sans',Verdana,Arial,sans-serif;font-size:15px;line-height:1.4;"
    "color:#111;background:#fff;max-width:780px;margin:0 auto;padding:8px 10px}"
    "h1{font-size:24px;margin:8px 0}h2{font-size:19px;margin:28px 0 6px;border-bottom:2px solid "
    "#0072B2}h3{font-size:16px;margin:18px 0 4px}"
    "table{border-collapse:collapse;font-size:13px;margin:6px 0}"
    "th,td{border:1px solid #ccc;padding:2px 6px;text-align:right}"
    "th{background:#f0f0f0}td.t,th.t{text-align:left}td{white-space:nowrap}td.t{white-space:normal}"
    "svg{display:block;max-width:100%;height:auto;margin:8px 0}"
    "p.files{font-size:13px;color:#333}nav a{margin-right:12px}";

// Adds the note paragraph and the two-column grid of dl.record to the shared sheet.
const std::string kNetworkStyle =
    std::string(kPageStyle) +
    "p.note{font-size:13px;color:#444}"
    "dl.record{display:grid;grid-template-columns:max-content auto;gap:1px 14px;font-size:14px;"
    "margin:6px 0}dl.record dt{color:#444}dl.record dd{margin:0}";

// Only exactly 1 takes the singular noun: 0 gives "0 gauges".
std::string counted(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace tovrin
