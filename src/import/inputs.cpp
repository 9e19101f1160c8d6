#include "import/inputs.h"

#include <iterator>
#include <streambuf>

#include "import/problems.h"

namespace tovrin::import {

// A reading buffer over another that ends after a number of bytes, and
// tells whether there was more.
class Inputs::Bounded : public std::streambuf {
 public:
  Bounded(std::streambuf* source, std::uint64_t most) : source_(source), most_(most), left_(most) {}

  bool exceeded() const { return exceeded_; }

 protected:
  // Back to the start (a reader that reads its input twice); no other
  // place.
  pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode which) override {
    if (off != 0 || dir != std::ios::beg || !(which & std::ios::in)) return pos_type(off_type(-1));
    if (source_->pubseekpos(0, std::ios::in) != pos_type(0)) return pos_type(off_type(-1));
    left_ = most_;
    exceeded_ = false;
    setg(buf_, buf_, buf_);
    return pos_type(0);
  }
  pos_type seekpos(pos_type pos, std::ios::openmode which) override {
    return seekoff(off_type(pos), std::ios::beg, which);
  }

  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (left_ == 0) {
      exceeded_ = exceeded_ || !traits_type::eq_int_type(source_->sgetc(), traits_type::eof());
      return traits_type::eof();
    }
    const std::streamsize want =
        static_cast<std::streamsize>(left_ < sizeof buf_ ? left_ : sizeof buf_);
    const std::streamsize got = source_->sgetn(buf_, want);
    if (got <= 0) return traits_type::eof();
    left_ -= static_cast<std::uint64_t>(got);
    setg(buf_, buf_, buf_ + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::streambuf* source_;
  std::uint64_t most_;
  std::uint64_t left_;
  bool exceeded_ = false;
  char buf_[1 << 16];
};

Inputs::Inputs(FileSystem& files, const std::vector<std::string>& paths, std::uint64_t most_bytes)
    : most_bytes_(most_bytes) {
  for (const std::string& path : paths) {
    OpenFailure why = OpenFailure::kNone;
    std::unique_ptr<std::istream> in = files.open_read(path, &why);
    if (!in) {
      const char* reason = why == OpenFailure::kMissing      ? "no such file"
                           : why == OpenFailure::kNotRegular ? "not a regular file"
                                                             : "permission denied or unreadable";
      refuse(0, "cannot read " + path + ": " + reason);
    }
    bounded_.push_back(std::make_unique<Bounded>(in->rdbuf(), most_bytes));
    streams_.push_back(std::make_unique<std::istream>(bounded_.back().get()));
    named_.push_back({path, streams_.back().get()});
    files_.push_back(std::move(in));
  }
}

Inputs::~Inputs() = default;

namespace {

// "1 GiB", "64 KiB", "100 bytes".
std::string size_text(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"bytes", "KiB", "MiB", "GiB"};
  std::size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes >= 1024 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++unit;
  }
  return std::to_string(bytes) + " " + kUnits[unit];
}

}  // namespace

void Inputs::check_sizes() const {
  for (std::size_t k = 0; k < bounded_.size(); ++k) {
    if (bounded_[k]->exceeded()) {
      refuse(0, named_[k].name + " is larger than " + size_text(most_bytes_) +
                    ", the most tovrin-import reads of one input");
    }
  }
}

}  // namespace tovrin::import
