// An output stream that discards everything, so that a benchmark times the
// formatting and the stream calls but no file or terminal.
#pragma once

#include <ostream>
#include <streambuf>

namespace tovrin::bench {

class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(&buffer_) {}

 private:
  NullBuffer buffer_;
};

}  // namespace tovrin::bench
