// A stream buffer that reads a C stream in large blocks, for the option
// modes: a file of a million puzzles is read at the speed of fread, on every
// platform, without the per-character cost of a synchronised std::cin.
#pragma once

#include <array>
#include <cstdio>
#include <streambuf>

namespace sumgrid {

class FileInput final : public std::streambuf {
 public:
  // Reads `file` from where it stands; the caller keeps it open meanwhile and
  // closes it. A read error ends the input as the end of the file would.
  explicit FileInput(std::FILE* file) : file_(file) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (got == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::FILE* file_;
  std::array<char, std::size_t{1} << 16> buffer_{};
};

}  // namespace sumgrid
