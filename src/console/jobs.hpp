// --jobs: a batch and the making of puzzles spread over worker threads, with
// the same bytes out, in the same order, as the modes write on one thread
// (solve_batch, generate_puzzles in modes.hpp). The work is cut into chunks
// in input order (lines of a batch, draws of the generator) that the workers
// answer in any order and the calling thread writes in order; no chunk's
// answer depends on which worker gave it or on how many there are.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <streambuf>

#include "exit_status.hpp"
#include "modes.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"

namespace sumgrid {

// The number of cores this process may run on (its affinity mask on Linux and
// on Windows), at least 1: what --jobs 0 asks for.
unsigned available_cores();

// solve_batch over `workers` threads (at least 1; the program runs
// solve_batch itself for one). Reads and writes on the calling thread: lines
// are handed out in chunks of what the input already holds, so that a line
// is answered as soon as it is complete when nothing follows it yet (drain()
// runs before any read that may wait), and at most a few chunks per worker
// are held at once, however long the input. A line longer than a chunk is answered on the
// calling thread, in constant memory. After `output` refuses a write nothing
// more is read or written, the workers stop within a line, and the result is
// failure, as solve_batch's. Each line's answer is written in `format`.
class ParallelBatch {
 public:
  ParallelBatch(unsigned workers, BatchAnswer answer, TextSink& output, TextSink& errors,
                Format format = Format::text);
  ~ParallelBatch();
  ParallelBatch(const ParallelBatch&) = delete;
  ParallelBatch& operator=(const ParallelBatch&) = delete;

  ExitStatus run(std::streambuf& input);

  // Writes the answer of every line handed out so far. For the input to call
  // before it waits; does nothing once a write has failed.
  void drain();

 private:
  class State;
  std::unique_ptr<State> state_;
};

// generate_puzzles over `workers` threads (at least 1), the same bytes for
// every number of workers: the draws are made in order on the calling thread
// from the one seeded stream, and only the opening of cells (and, by
// difficulty, each attempt's grading) is spread, so that each puzzle comes
// out of the same draws as on one thread. With a shape, each attempt's
// opening of the symmetric orbits (open_to_shape) is what the workers run.
// The header and the puzzles are written in `format` on the calling thread.
ExitStatus generate_in_parallel(unsigned workers, std::uint64_t puzzles, std::uint64_t seed,
                                std::optional<Difficulty> difficulty, TextSink& output,
                                TextSink& errors, const Shape& shape = {},
                                Format format = Format::text);

}  // namespace sumgrid
