// sumgrid: reads one puzzle from standard input, writes its first completion
// to standard output, then waits for a key (see wait.hpp).
//
// Exit status: 0 when the puzzle was read, whether or not it has a solution;
// 1 when the input is not a puzzle or standard output cannot be written, with
// one line on standard error that starts with "sumgrid: ".
// Command-line arguments are ignored.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "puzzle_io.hpp"
#include "wait.hpp"

namespace {

// Writes `text` to standard output and flushes it. Returns 0 when all of it
// arrived, else the error number of the failure.
int deliver(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && std::ferror(stdout) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace

int main() {
  // Unsynchronised, std::cin reads standard input in blocks instead of one
  // character at a time; no C stdio call reads it. (The wait reads the
  // terminal itself, after discarding what is pending.)
  std::ios_base::sync_with_stdio(false);

  sumgrid::RunResult result = sumgrid::solve_input(*std::cin.rdbuf());
  if (const int failure = deliver(result.output); failure != 0 && result.error.empty()) {
    result.error = "sumgrid: cannot write the solution to standard output: " +
                   std::string(std::strerror(failure)) + "\n";
    result.exit_status = 1;
  }
  // Standard error is the last place to report to; its failure goes unreported.
  static_cast<void>(std::fputs(result.error.c_str(), stderr));
  static_cast<void>(std::fflush(stderr));

  sumgrid::wait_for_key();
  return result.exit_status;
}
