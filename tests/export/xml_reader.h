// A small reader of the XML an export writes (SVG figures): elements with
// their attributes and text, checked for balance, for tests that hold a
// figure's marks against the values they show.  Not a general XML parser:
// it knows start, end and empty tags, quoted attributes, character
// references in text, comments and the <!DOCTYPE ...> of the page.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace tovrin::testing {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the text directly inside, references left as written
  int parent = -1;   // index of the enclosing element
  std::string attr(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
  }
};

struct XmlDocument {
  std::vector<XmlElement> elements;  // in document order
  bool well_formed = true;
  std::string fault;

  std::vector<const XmlElement*> all(const std::string& name) const {
    std::vector<const XmlElement*> out;
    for (const XmlElement& e : elements) {
      if (e.name == name) out.push_back(&e);
    }
    return out;
  }
  // Whether element i lies inside element `ancestor`.
  bool inside(int i, int ancestor) const {
    for (int p = elements[static_cast<std::size_t>(i)].parent; p >= 0;
         p = elements[static_cast<std::size_t>(p)].parent) {
      if (p == ancestor) return true;
    }
    return false;
  }
  int index_of(const XmlElement* e) const { return static_cast<int>(e - elements.data()); }
};

namespace xml_detail {

inline bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
         c == '.';
}

// Parses the attributes of a start tag; false on a fault.
inline bool attributes(const std::string& tag, std::size_t at, XmlElement& e) {
  while (at < tag.size()) {
    while (at < tag.size() && tag[at] == ' ') ++at;
    if (at >= tag.size()) return true;
    const std::size_t start = at;
    while (at < tag.size() && name_char(tag[at])) ++at;
    if (at == start || at + 1 >= tag.size() || tag[at] != '=' || tag[at + 1] != '"') return false;
    const std::size_t close = tag.find('"', at + 2);
    if (close == std::string::npos) return false;
    const std::string value = tag.substr(at + 2, close - at - 2);
    if (value.find('<') != std::string::npos) return false;
    if (!e.attributes.emplace(tag.substr(start, at - start), value).second) return false;
    at = close + 1;
  }
  return true;
}

}  // namespace xml_detail

inline XmlDocument read_xml(const std::string& text) {
  XmlDocument doc;
  std::vector<int> open;
  const auto fail = [&](const std::string& why) {
    doc.well_formed = false;
    if (doc.fault.empty()) doc.fault = why;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lt = text.find('<', at);
    const std::string between = text.substr(at, lt == std::string::npos ? std::string::npos : lt - at);
    if (between.find('>') != std::string::npos) fail("'>' in text");
    if (!open.empty()) doc.elements[static_cast<std::size_t>(open.back())].text += between;
    if (lt == std::string::npos) break;
    if (text.compare(lt, 4, "<!--") == 0) {
      const std::size_t end = text.find("-->", lt);
      if (end == std::string::npos) return fail("open comment"), doc;
      at = end + 3;
      continue;
    }
    const std::size_t gt = text.find('>', lt);
    if (gt == std::string::npos) return fail("open tag"), doc;
    std::string tag = text.substr(lt + 1, gt - lt - 1);
    at = gt + 1;
    if (!tag.empty() && (tag[0] == '!' || tag[0] == '?')) continue;
    if (!tag.empty() && tag[0] == '/') {
      const std::string name = tag.substr(1);
      if (open.empty() || doc.elements[static_cast<std::size_t>(open.back())].name != name) {
        fail("unbalanced </" + name + ">");
      } else {
        open.pop_back();
      }
      continue;
    }
    const bool empty = !tag.empty() && tag.back() == '/';
    if (empty) tag.pop_back();
    XmlElement e;
    std::size_t n = 0;
    while (n < tag.size() && xml_detail::name_char(tag[n])) ++n;
    e.name = tag.substr(0, n);
    if (e.name.empty() || !xml_detail::attributes(tag, n, e)) fail("bad tag <" + tag + ">");
    e.parent = open.empty() ? -1 : open.back();
    doc.elements.push_back(e);
    if (!empty) open.push_back(static_cast<int>(doc.elements.size()) - 1);
  }
  if (!open.empty()) fail("unclosed <" + doc.elements[static_cast<std::size_t>(open.back())].name + ">");
  return doc;
}

}  // namespace tovrin::testing
