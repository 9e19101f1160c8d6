// File names for tovrin-import's output: the stem of each station's rainfall
// file, and the check of a file name given on the command line.
//
// A station's rainfall file is STEM.DAT in the output folder.  TOVRIN labels a
// gauge with the part of its file name before the ".", right-aligned in 8
// columns, and shows the whole of that part only when it has at most 7
// characters; so a stem has 1 to 7 ASCII letters and digits.  Such a stem can
// never leave the output folder and is a valid file name everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/rainfall_format.h"

namespace tovrin::import {

inline constexpr int kMaxStem = 7;  // longest stem TOVRIN shows whole
inline constexpr std::string_view kRainfallExtension = ".DAT";
inline constexpr int kMaxNamesFileName = rainfall::kNameWidth;  // TOVRIN reads the name with (A40)

// True when `name` is 1 to 7 ASCII letters and digits and not a name that
// some systems reserve for devices (CON, PRN, AUX, NUL, COM1-9, LPT1-9).
bool is_plain_stem(std::string_view name);

// `name` (UTF-8) in ASCII: the common Latin letters with accents and the
// like become their plain letters ("ö" -> "o", "ß" -> "ss", "Æ" -> "AE");
// every other character that is not ASCII is dropped, and so is every byte
// that is not UTF-8.
std::string transliterated(std::string_view name);

// One stem per station name, in the same order, all different even when case
// is ignored, and none of them giving the file `names_file` (compared without
// case).
//   - A plain name (is_plain_stem) keeps itself unless an earlier station
//     has already taken it.
//   - Every other name is cut to 7 of its letters and digits (transliterated;
//     "STN" when it has none): the first 7, or the last 7 for an identifier,
//     a name that is mostly digits (GB000056225 -> 0056225).
//   - When that stem is taken, or another station's name gives the same, the
//     characters that tell the name apart from the nearest of those are kept,
//     after as many of its first characters as still fit (LONGMONT 2 E and
//     LONGMONT 3 W -> LONGM2E, LONGM3W); for identifiers the other way round
//     (GB000056225 and US000056225 -> GB56225, US56225); a number in a
//     name is kept whole (STATION 1 and STATION 10 -> STATIO1, STATI10).
//   - When that is taken too, the stem's end is replaced by 2, 3, ... until
//     the stem is free.
std::vector<std::string> assign_stems(const std::vector<std::string>& names,
                                      std::string_view names_file);

// True when `name` can be a file in the output folder: 1 to 40 characters,
// no "/", "\" or ":", no control character, no leading "." and no blank at
// either end.
bool is_safe_file_name(std::string_view name);

}  // namespace tovrin::import
