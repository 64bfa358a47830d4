// Puzzles kept in text files (examples/, bench/hard_puzzles.txt): each puzzle
// is 26 numbers in the program's own input format; a puzzle may span lines or
// share one with a note after '#'.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "testkit/puzzles.hpp"

namespace sumgrid::testing {

// Every puzzle in the file, in order. Throws std::runtime_error naming the
// file when it cannot be opened or holds something that is not a puzzle.
std::vector<Puzzle> load_puzzles(const std::string& path);

// A named set of puzzles, as the benchmarks register them.
struct NamedFile {
  const char* name;  // "hard"
  const char* path;  // relative to the source tree: "bench/hard_puzzles.txt"
};
struct LabelledPuzzle {
  std::string label;  // the set's name, then "/k" (k from 1) in a set of more than one
  Puzzle puzzle;
};

// Every puzzle of every set, set by set and in file order. Throws as
// load_puzzles() does.
std::vector<LabelledPuzzle> load_named_sets(const std::string& source_dir,
                                            std::span<const NamedFile> sets);

}  // namespace sumgrid::testing
