// sumgrid: without arguments, reads one puzzle from standard input, writes
// its first completion to standard output, then waits for a key (see
// wait.hpp). With options (see command_line.hpp) it counts, lists, works
// through a file of puzzles, makes new ones, explains, hints or grades, and
// never waits.
//
// Exit status (exit_status.hpp): 0 when the input was answered, whether or
// not it has a solution; 1 when the input is not a puzzle or standard output
// cannot be written, with one line on standard error that starts with
// "sumgrid: "; 2 for a command line it does not understand; 3 when
// --generate --difficulty finds no puzzle of that difficulty.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <variant>

#include "command_line.hpp"
#include "exit_status.hpp"
#include "file_input.hpp"
#include "modes.hpp"
#include "puzzle_io.hpp"
#include "wait.hpp"

namespace {

using sumgrid::ExitStatus;

// Writes `text` to standard output and flushes it. Returns 0 when all of it
// arrived, else the error number of the failure.
int deliver(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && std::ferror(stdout) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

// Standard error is the last place to report to; its failure goes unreported.
void report(const std::string& text) {
  static_cast<void>(std::fputs(text.c_str(), stderr));
  static_cast<void>(std::fflush(stderr));
}

// What an option mode says when standard output failed with `error`.
void report_output_error(int error) {
  report("sumgrid: cannot write to standard output: " + std::string(std::strerror(error)) + "\n");
}

// The run without arguments: one puzzle, its first completion, the wait.
int solve_and_wait() {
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
  report(result.error);

  sumgrid::wait_for_key();
  return result.exit_status;
}

// Standard output for the option modes, gathered into large blocks. After
// the first failure nothing more is written and error() says why.
class StandardOutput final : public sumgrid::TextSink {
 public:
  bool write(std::string_view text) override {
    if (error_ != 0) return false;
    buffer_.append(text);
    return buffer_.size() < kBlock || flush();
  }

  bool flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = deliver(buffer_);
    buffer_.clear();
    return error_ == 0;
  }

  int error() const { return error_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  std::string buffer_;
  int error_ = 0;
};

class StandardError final : public sumgrid::TextSink {
 public:
  bool write(std::string_view text) override {
    report(std::string(text));
    return true;
  }
};

// A seed for a run that names none; the run prints it, so that it can be
// repeated.
std::uint64_t seed_from_system() {
  std::random_device device;
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ((std::uint64_t{device()} << 32) | device()) ^ now;
}

ExitStatus run(const sumgrid::Command& command, StandardOutput& output, StandardError& errors) {
  using Mode = sumgrid::Command::Mode;
  switch (command.mode) {
    case Mode::solve:
      break;
    case Mode::count:
    case Mode::list: {
      sumgrid::FileInput input(stdin);
      return command.mode == Mode::count
                 ? sumgrid::count_puzzle(input, output, errors)
                 : sumgrid::list_completions(input, command.limit, output, errors);
    }
    case Mode::explain:
    case Mode::hint:
    case Mode::grade: {
      sumgrid::FileInput input(stdin);
      if (command.mode == Mode::explain) return sumgrid::explain_puzzle(input, output, errors);
      if (command.mode == Mode::hint) return sumgrid::hint_puzzle(input, output, errors);
      return sumgrid::grade_puzzle(input, output, errors);
    }
    case Mode::batch: {
      auto answer =
          command.count ? sumgrid::BatchAnswer::count : sumgrid::BatchAnswer::first_completion;
      if (command.grade) answer = sumgrid::BatchAnswer::grade;
      const bool standard_input = command.file == "-";
      std::FILE* file = standard_input ? stdin : std::fopen(command.file.c_str(), "rb");
      if (file == nullptr) {
        report("sumgrid: cannot open '" + command.file + "': " + std::strerror(errno) + "\n");
        return ExitStatus::failure;
      }
      sumgrid::FileInput input(file);
      ExitStatus status = sumgrid::solve_batch(input, answer, output, errors);
      if (input.error() != 0) {
        const std::string name = standard_input ? "standard input" : "'" + command.file + "'";
        report("sumgrid: cannot read " + name + ": " + std::strerror(input.error()) + "\n");
        status = ExitStatus::failure;
      }
      if (!standard_input) static_cast<void>(std::fclose(file));
      return status;
    }
    case Mode::generate:
      return sumgrid::generate_puzzles(command.puzzles, command.seed.value_or(seed_from_system()),
                                       command.difficulty, output, errors);
  }
  return ExitStatus::failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) return solve_and_wait();

  const auto parsed = sumgrid::parse_command_line(argc, argv);
  if (const auto* early = std::get_if<sumgrid::EarlyExit>(&parsed)) {
    if (const int failure = deliver(early->output); failure != 0) {
      report_output_error(failure);
      return sumgrid::exit_code(ExitStatus::failure);
    }
    report(early->error);
    return sumgrid::exit_code(early->status);
  }

  StandardOutput output;
  StandardError errors;
  ExitStatus status = run(std::get<sumgrid::Command>(parsed), output, errors);
  if (!output.flush()) {
    report_output_error(output.error());
    status = ExitStatus::failure;
  }
  return sumgrid::exit_code(status);
}
