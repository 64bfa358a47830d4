// sumgrid's options: what a command line asks for, or why it is not one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "exit_status.hpp"
#include "mode_table.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"

namespace sumgrid {

// What the program is asked to do. A command line with no option but a FILE
// is `solve`: the run without arguments' answer, without its wait.
struct Command {
  using Mode = sumgrid::Mode;
  Mode mode = Mode::solve;
  BatchAnswer answer = BatchAnswer::first_completion;  // batch: --count, --grade or neither
  std::optional<std::uint64_t> limit;                  // list: at most this many (--max)
  std::string file = "-";                // where the puzzles come from; "-" is standard input
  std::uint64_t puzzles = 0;             // generate: how many (--generate N)
  std::optional<std::uint64_t> seed;     // generate: --seed, when given
  std::optional<Difficulty> difficulty;  // generate: --difficulty, when given
  Shape shape;                           // generate: --symmetry and --givens
  unsigned jobs = 1;                     // batch, generate: threads (--jobs; 0 one per core)
  Format format = Format::text;          // every mode: --json
};

// A command line that ends the run before anything is read: --help and
// --version (success, text for standard output), or a usage error (usage
// status, one line for standard error ending in "(see 'sumgrid --help')").
struct EarlyExit {
  ExitStatus status;
  std::string output;
  std::string error;
};

// The most threads --jobs takes.
inline constexpr unsigned kMostJobs = 1024;

// Parses the arguments after the program's name (argv[1..argc-1]).
std::variant<Command, EarlyExit> parse_command_line(int argc, const char* const* argv);

// The text of --help.
std::string usage_text();

}  // namespace sumgrid
