// sumgrid: without arguments, reads one puzzle from standard input, writes
// its first completion to standard output, then waits for a key (see
// wait.hpp). With arguments (see command_line.hpp) it solves, counts, lists,
// works through a file of puzzles, makes new ones, explains, hints, grades, or
// names a puzzle's spare givens or the given that narrows it most,
// and never waits: output reaches its reader before the program waits for
// more input, and standard error keeps its order with standard output.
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
#include <exception>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "command_line.hpp"
#include "exit_status.hpp"
#include "file_input.hpp"
#include "jobs.hpp"
#include "mode_table.hpp"
#include "modes.hpp"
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

// What a run says when standard output failed with `error`: a FILE alone is
// solved as without arguments, and says what that run says.
void report_output_error(int error, bool solution = false) {
  report(std::string("sumgrid: cannot write ") + (solution ? "the solution " : "") +
         "to standard output: " + std::strerror(error) + "\n");
}

// The run without arguments: one puzzle, its first completion, the wait.
// Standard input is read as the option modes read it (FileInput): one end of
// input ends it, also at a terminal, and a read that fails is an error, not
// an end.
int solve_and_wait() {
  sumgrid::FileInput input("-");
  sumgrid::RunResult result = sumgrid::solve_input(input);
  if (input.error() != 0) {
    result = {
        {},
        "sumgrid: cannot read standard input: " + std::string(std::strerror(input.error())) + "\n",
        1};
  }
  if (const int failure = deliver(result.output); failure != 0 && result.error.empty()) {
    result.error = "sumgrid: cannot write the solution to standard output: " +
                   std::string(std::strerror(failure)) + "\n";
    result.exit_status = 1;
  }
  report(result.error);

  sumgrid::wait_for_key();
  return result.exit_status;
}

// Standard output for the option modes, gathered into large blocks. Whoever
// is about to wait for input or to write to standard error calls flush(), so
// that a reader sees every answer given so far. After the first failure
// nothing more is written and error() says why.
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

// Standard error, after what standard output holds so far: a batch's message
// about a line comes after the answers to the lines before it.
class StandardError final : public sumgrid::TextSink {
 public:
  explicit StandardError(StandardOutput& output) : output_(output) {}
  bool write(std::string_view text) override {
    static_cast<void>(output_.flush());
    report(std::string(text));
    return true;
  }

 private:
  StandardOutput& output_;
};

// A mode's messages, as long as its input has not failed. A mode takes a
// failed read for the end of its input; the read error, which run() reports
// once the mode has returned, is then the one true message.
class UnlessInputFailed final : public sumgrid::TextSink {
 public:
  UnlessInputFailed(sumgrid::TextSink& errors, const sumgrid::FileInput& input)
      : errors_(errors), input_(input) {}
  bool write(std::string_view text) override { return input_.error() != 0 || errors_.write(text); }

 private:
  sumgrid::TextSink& errors_;
  const sumgrid::FileInput& input_;
};

// A seed for a run that names none; the run prints it, so that it can be
// repeated. The clock alone when the system has no source of randomness to
// offer (std::random_device may throw).
std::uint64_t seed_from_system() {
  const auto now =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    std::random_device device;
    return ((std::uint64_t{device()} << 32) | device()) ^ now;
  } catch (const std::exception&) {
    return now;
  }
}

ExitStatus run(const sumgrid::Command& command, StandardOutput& output, StandardError& errors) {
  const sumgrid::ModeRow& row = sumgrid::mode_row(command.mode);
  sumgrid::ModeOptions options{command.limit,      command.answer, command.puzzles, 0,
                               command.difficulty, command.shape};
  options.format = command.format;
  const unsigned jobs = command.jobs == 0 ? sumgrid::available_cores() : command.jobs;
  if (row.reads == sumgrid::Reads::nothing) {
    options.seed = command.seed.value_or(seed_from_system());
    if (jobs > 1) {
      return sumgrid::generate_in_parallel(jobs, options.puzzles, options.seed, options.difficulty,
                                           output, errors, options.shape, options.format);
    }
    std::stringbuf nothing;
    return row.answer(nothing, options, output, errors);
  }
  // A batch over threads writes what its workers have answered before the
  // input waits, as the one-thread modes have written theirs.
  std::optional<sumgrid::ParallelBatch> batch;
  sumgrid::FileInput input(command.file, [&output, &batch] {
    if (batch) batch->drain();
    static_cast<void>(output.flush());
  });
  const std::string name = command.file == "-" ? "standard input" : "'" + command.file + "'";
  if (!input.is_open()) {
    report("sumgrid: cannot open " + name + ": " + std::strerror(input.error()) + "\n");
    return ExitStatus::failure;
  }
  UnlessInputFailed mode_errors(errors, input);
  ExitStatus status = ExitStatus::failure;
  if (input.error() == 0 && row.reads == sumgrid::Reads::lines && jobs > 1) {
    batch.emplace(jobs, options.answer, output, mode_errors, options.format);
    status = batch->run(input);
  } else if (input.error() == 0 && command.file != "-" && row.reads == sumgrid::Reads::puzzle) {
    // A named FILE holds one puzzle and nothing more: read whole first.
    if (const auto puzzle = sumgrid::read_puzzle_file(input, output, mode_errors, options.format)) {
      std::stringbuf one(*puzzle);
      status = row.answer(one, options, output, mode_errors);
    }
  } else if (input.error() == 0) {
    status = row.answer(input, options, output, mode_errors);
  }
  if (input.error() != 0) {
    static_cast<void>(output.flush());
    report("sumgrid: cannot read " + name + ": " + std::strerror(input.error()) + "\n");
    status = ExitStatus::failure;
  }
  return status;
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
  StandardError errors(output);
  const auto& command = *std::get_if<sumgrid::Command>(&parsed);
  ExitStatus status = run(command, output, errors);
  if (!output.flush()) {
    report_output_error(output.error(), command.mode == sumgrid::Command::Mode::solve);
    status = ExitStatus::failure;
  }
  return sumgrid::exit_code(status);
}
