// Reading text files and typed answers line by line, and trimming names.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace tovrin {

// Removes one trailing carriage return (files and answers written with CR LF
// line ends read as if they ended in LF).
void strip_cr(std::string& line);

// Longest line kept by read_text_line.  Every field TOVRIN reads lies in the
// first 100 columns of its line (a typed number after a few blanks), so this
// only bounds the memory that a line without a line end (a binary file, a
// device) can take.
inline constexpr std::size_t kLineKept = 4096;

// Reads the next line of `in` into `line` without its line end (LF or
// CR LF); a last line without a line end counts.  Keeps the first kLineKept
// characters of a longer line and skips the rest.  Returns false when the
// input has ended before the line.
bool read_text_line(std::istream& in, std::string& line);

// Like read_text_line, after skipping the blanks and tabs that begin the
// line, however many there are (they are not kept and do not count towards
// kLineKept).  A line of blanks reads as an empty line.
bool read_text_line_after_blanks(std::istream& in, std::string& line);

// The first `width` bytes of `text`, or fewer: a UTF-8 character that
// would not fit whole is left out, never split.  Bytes that are not UTF-8
// are cut at `width`.
std::string cut_text(const std::string& text, std::size_t width);

// Cuts `text` as cut_text does, then pads it with blanks to `width`.
void fit_text(std::string& text, std::size_t width);

// A name as typed or listed, without its trailing blanks.
std::string trim_trailing(const std::string& name);

// `s` without its leading and trailing blanks.
std::string trim_blanks(std::string_view s);

// True when `s` holds nothing but blanks (or nothing).
bool all_blank(const std::string& s);

}  // namespace tovrin
