// The program's modes, each in one row: its name, what it reads, what it is
// asked besides its input and how it answers. The command line's mode
// options, the console's answer and the bridge's call (with the module's list
// of functions, which it reads from the bridge) are all made from this table,
// so that a new mode is one row here and its text in modes.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string_view>

#include "exit_status.hpp"
#include "modes.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"

namespace sumgrid {

enum class Mode { solve, count, list, batch, generate, explain, hint, grade, spare, suggest };

// What a mode reads from its input.
enum class Reads {
  puzzle,   // one puzzle (read_puzzle, comments skipped), then it answers
  lines,    // one puzzle per line, each answered as it arrives
  nothing,  // no input: it makes its puzzles
};

// What a mode is asked beyond its input: the values of its options. Each mode
// reads the fields its row says it takes and ignores the rest.
struct ModeOptions {
  std::optional<std::uint64_t> limit;                  // list: at most this many (--max)
  BatchAnswer answer = BatchAnswer::first_completion;  // batch: what each line gets
  std::uint64_t puzzles = 0;                           // generate: how many
  std::uint64_t seed = 0;                              // generate: the seed
  std::optional<Difficulty> difficulty;                // generate: the grade of each
  Shape shape;                                         // generate: the givens' symmetry and count
  std::uint64_t first_line = 1;  // batch: the number of its input's first line, in messages
  Format format = Format::text;  // every mode: its answer as text or as JSON (answers.hpp)
  // list: the completions passed over before the first listed; the listed
  // keep their own numbers (the page's and the module's paging).
  std::uint64_t first = 0;
};

// Which of ModeOptions a mode takes.
enum class Takes { nothing, limit, answer, generation };

struct ModeRow {
  Mode mode;
  // The option that asks for it ("--" and the name), and its name in the
  // bridge and the module; solve is asked for by a FILE alone.
  std::string_view name;
  Reads reads;
  Takes takes;
  // What a batch gives each line when this mode's option goes with --batch
  // (solve's is a batch's own), or nothing when the two do not go together.
  std::optional<BatchAnswer> per_line;
  // The mode's answer to `input` (empty for a mode that reads nothing).
  ExitStatus (*answer)(std::streambuf& input, const ModeOptions& options, TextSink& output,
                       TextSink& errors);
};

// Every mode, in the order of the help text; row k is Mode k.
extern const std::array<ModeRow, 10> kModes;

// The row of `mode`.
const ModeRow& mode_row(Mode mode);

// The batch answers' names, as the module's batch() takes them: "solve",
// "count", "grade", in BatchAnswer's order.
inline constexpr std::array<std::string_view, 3> kBatchAnswerNames{"solve", "count", "grade"};

}  // namespace sumgrid
