// sumgrid: reads one puzzle from standard input, writes its first completion
// to standard output, then waits for a key (see wait.hpp).
//
// Exit status: 0 when the puzzle was read, whether or not it has a solution;
// 1 when the input is not a puzzle or standard output cannot be written, with
// one line on standard error that starts with "sumgrid: ".
// Command-line arguments are ignored.
#include <cstdio>
#include <iostream>
#include <string>

#include "puzzle_io.hpp"
#include "wait.hpp"

namespace {

// True when all of `text` reached standard output, flush included.
bool deliver(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written && std::ferror(stdout) == 0;
}

}  // namespace

int main() {
  // Unsynchronised, std::cin reads standard input in blocks instead of one
  // character at a time; nothing else in this program reads it.
  std::ios_base::sync_with_stdio(false);

  sumgrid::RunResult result = sumgrid::solve_input(*std::cin.rdbuf());
  if (!deliver(result.output) && result.error.empty()) {
    result.error = "sumgrid: cannot write the solution to standard output\n";
    result.exit_status = 1;
  }
  std::fputs(result.error.c_str(), stderr);
  std::fflush(stderr);

  sumgrid::wait_for_key();
  return result.exit_status;
}
