// Puzzles kept in text files (examples/, bench/hard_puzzles.txt): each puzzle
// is 26 numbers in the program's own input format; a puzzle may span lines or
// share one with a note after '#'.
#pragma once

#include <string>
#include <vector>

#include "testkit/puzzles.hpp"

namespace sumgrid::testing {

// Every puzzle in the file, in order. Throws std::runtime_error naming the
// file when it cannot be opened or holds something that is not a puzzle.
std::vector<Puzzle> load_puzzles(const std::string& path);

}  // namespace sumgrid::testing
