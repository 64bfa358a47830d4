// What must hold for any bytes given to the program, checked without a
// second solver: the fuzzer asserts it on every input it makes, and the tests
// on the fuzzer's corpus.
#pragma once

#include <string>
#include <string_view>

namespace sumgrid::testing {

// Runs the program's whole input path (read, solve, render) on `bytes` and
// returns what is wrong with the result, or "" when nothing is:
// - bad input: status 1, no output, and one printable line on standard error
//   that starts with "sumgrid: input number ";
// - a puzzle read: status 0, no error; when there is output, it is four rows
//   in the output format, keeps every given cell, holds 1..9 in the others,
//   and meets all ten targets; when there is none, the solver's exact
//   completion test agrees that the puzzle has no solution.
std::string check_input(std::string_view bytes);

}  // namespace sumgrid::testing
