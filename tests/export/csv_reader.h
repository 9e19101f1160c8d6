// Reads the CSV tables an export writes back into rows of cells (RFC 4180:
// quoted fields, doubled quotes, CR LF line ends), for tests that compare
// them with the values they came from.
#pragma once

#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tovrin::testing {

struct CsvTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  bool well_formed = true;  // every row as long as the header, every line ending in CR LF

  // The cell of `column` in row r ("" when there is no such column).
  const std::string& at(std::size_t r, const std::string& column) const {
    static const std::string none;
    for (std::size_t k = 0; k < header.size(); ++k) {
      if (header[k] == column && k < rows[r].size()) return rows[r][k];
    }
    return none;
  }
  // Each row as a map from column to cell.
  std::vector<std::map<std::string, std::string>> records() const {
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& row : rows) {
      std::map<std::string, std::string> m;
      for (std::size_t k = 0; k < header.size() && k < row.size(); ++k) m[header[k]] = row[k];
      out.push_back(m);
    }
    return out;
  }
};

inline CsvTable read_csv(const std::string& text) {
  CsvTable t;
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(cell);
      cell.clear();
      lines.push_back(row);
      row.clear();
      ++i;
    } else if (c == '\n' || c == '\r') {
      t.well_formed = false;
    } else {
      cell += c;
    }
  }
  if (!cell.empty() || !row.empty() || quoted) t.well_formed = false;
  if (lines.empty()) {
    t.well_formed = false;
    return t;
  }
  t.header = lines.front();
  t.rows.assign(lines.begin() + 1, lines.end());
  for (const auto& r : t.rows) t.well_formed = t.well_formed && r.size() == t.header.size();
  return t;
}

// A cell as a number (NaN for an empty cell).
inline double number(const std::string& cell) {
  if (cell.empty()) return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(cell.c_str(), nullptr);
}

}  // namespace tovrin::testing
