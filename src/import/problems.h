// How tovrin-import refuses: the problems found in its inputs, each with its
// file and line, gathered over the whole input so that the user sees every
// wrong row at once, and the one error type that carries them to
// import_main.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovrin::import {

// Exit statuses of tovrin-import.
enum ImportStatus : int {
  kImportOk = 0,
  kImportRefused = 1,  // the input cannot be imported, or the output cannot be written
  kImportUsage = 2,    // the command line is wrong
};

inline constexpr std::size_t kProblemsShown = 20;  // import_main shows at most these

// One thing wrong.  `line` is the line (from 1) of the input `file` it is
// about, or 0 when it is about no line.
struct Problem {
  std::string file;
  int line = 0;
  std::string message;
};

// The one way the importer stops: thrown when the inputs cannot be imported
// (or the command line is wrong) and caught only by import_main, which
// writes the first kProblemsShown problems, one line each, then how many
// more there are.
struct ImportError {
  int status = kImportRefused;
  std::vector<Problem> problems;  // by input, then by line: the first ones found
  std::size_t total = 0;          // problems in all; 0: as many as `problems` holds

  std::size_t count() const { return total > problems.size() ? total : problems.size(); }
};

// Throws an ImportError holding this one problem, about the file being read
// (the reader of a named input fills in its name: named()).
[[noreturn]] void refuse(int line, std::string message);

// Runs `read`, giving the problems it throws without a file the name `file`.
template <typename Read>
auto named(const std::string& file, Read&& read) {
  try {
    return std::forward<Read>(read)();
  } catch (ImportError& e) {
    for (Problem& p : e.problems) {
      if (p.file.empty() && p.line > 0) p.file = file;
    }
    throw;
  }
}

// The problems of the inputs, gathered while they are read, in the order of
// the inputs and their lines.  At most one counts per line (the first
// found), since a row is wrong once it is wrong, and any number about no
// line (line 0).  Only the first kProblemsShown in that order are kept; the
// others are counted, so that an input with a million wrong rows takes no
// more memory than one bit per line.
class Problems {
 public:
  // The input the problems added from now on are about.
  void set_file(const std::string& file);
  const std::string& file() const { return file_; }

  void add(int line, std::string message);
  bool empty() const { return count_ == 0; }
  // Throws an ImportError with the problems kept and their count when
  // there is any.
  void throw_if_any() const;

 private:
  struct Entry {
    int file_order;
    std::size_t arrival;  // orders problems about no line, and ties
    Problem problem;
    bool operator<(const Entry& other) const;
  };
  std::vector<Entry> kept_;                // the first kProblemsShown, in no order
  std::vector<std::vector<bool>> lines_;   // by file order: the lines with a problem
  std::size_t count_ = 0;
  std::string file_;
  int file_order_ = 0;
};

// `text` in double quotes for a message.  Printable ASCII and well-formed
// UTF-8 letters stay as they are; control characters and bytes that are not
// UTF-8 are written as \xNN, so that outside input cannot drive the terminal.
std::string printable(std::string_view text);

}  // namespace tovrin::import
