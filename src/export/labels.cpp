#include "export/labels.h"

#include <algorithm>
#include <array>

namespace tovrin {

namespace {

// DejaVu Sans advance widths of the printable ASCII characters, blank to
// tilde, in units of 1/2048 of the font size.
constexpr std::array<int, 95> kAdvance = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr int kUnknownAdvance = 1600;  // a wide letter: any other character
constexpr double kUnitsPerEm = 2048.0;

// Above the baseline and below it, as parts of the font size.
constexpr double kAscent = 0.80;
constexpr double kDescent = 0.24;

// The gap between a mark and its label, and how much farther each ring is.
constexpr double kGap = 2.0;
constexpr double kRingStep = 14.0;

}  // namespace

double text_width(std::string_view text, double size) {
  long units = 0;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      units += kAdvance[c - 0x20];
    } else if ((c & 0xC0) != 0x80) {  // the first byte of a character beyond ASCII
      units += kUnknownAdvance;
    }
  }
  return static_cast<double>(units) * size / kUnitsPerEm;
}

std::string fit_text(std::string_view text, double size, double width) {
  if (text_width(text, size) <= width) return std::string(text);
  static constexpr std::string_view kEllipsis = "\u2026";
  const double room = width - text_width(kEllipsis, size);
  std::size_t end = 0;  // the end of the characters that fit
  double used = 0.0;
  for (std::size_t k = 0; k < text.size();) {
    std::size_t next = k + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    used += text_width(text.substr(k, next - k), size);
    if (used > room) break;
    end = k = next;
  }
  std::string out(text.substr(0, end));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += kEllipsis;
  return out;
}

std::string short_name(std::string_view name) {
  std::size_t cut = name.size();
  for (std::string_view mark : {" (", " / ", ", "}) cut = std::min(cut, name.find(mark));
  return std::string(cut == 0 ? name : name.substr(0, cut));
}

LabelBox text_box(double x, double y, std::string_view anchor, double size, std::string_view text,
                  double pad) {
  const double w = text_width(text, size);
  const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
  return {left - pad, y - kAscent * size - pad, left + w + pad, y + kDescent * size + pad};
}

std::size_t LabelPlacer::block(double x, double y, double r, bool minor) {
  taken_.push_back({x - r, y - r, x + r, y + r});
  minor_.push_back(minor);
  return taken_.size() - 1;
}

bool LabelPlacer::free(const LabelBox& box, std::optional<std::size_t> own, bool cover_minor) const {
  if (!box.inside(area_)) return false;
  for (std::size_t k = 0; k < taken_.size(); ++k) {
    if ((own && k == *own) || (cover_minor && minor_[k])) continue;
    if (box.overlaps(taken_[k])) return false;
  }
  return true;
}

std::optional<LabelPlacer::Place> LabelPlacer::place(double x, double y, double r,
                                                     std::string_view text, double size,
                                                     Rings rings, std::optional<std::size_t> own) {
  const double middle = y + (kAscent - kDescent) / 2 * size;  // a baseline centring the text on y
  for (int ring = rings.first; ring <= rings.last; ++ring) {
    const double d = r + kGap + ring * kRingStep;
    const double side = 0.5 * r;
    const double above = y - d - kDescent * size;  // the text's bottom d above the centre
    const double below = y + d + kAscent * size;   // its top d below
    const Place candidates[] = {
        {x + d, middle, "start", ring, 0, 0},     {x - d, middle, "end", ring, 0, 0},
        {x + side, above, "start", ring, 0, 0},   {x + side, below, "start", ring, 0, 0},
        {x - side, above, "end", ring, 0, 0},     {x - side, below, "end", ring, 0, 0},
        {x, above, "middle", ring, 0, 0},         {x, below, "middle", ring, 0, 0}};
    for (Place p : candidates) {
      const LabelBox box = text_box(p.x, p.y, p.anchor, size, text);
      if (!free(box, own, rings.cover_minor)) continue;
      taken_.push_back(box);
      minor_.push_back(false);
      p.leader_x = std::clamp(x, box.x0, box.x1);
      p.leader_y = std::clamp(y, box.y0, box.y1);
      return p;
    }
  }
  return std::nullopt;
}

}  // namespace tovrin
