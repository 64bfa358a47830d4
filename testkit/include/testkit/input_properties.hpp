// What must hold for any bytes given to the program, checked without a
// second solver: the fuzzer asserts it on every input it makes, and the tests
// on the fuzzer's corpus.
#pragma once

#include <string>
#include <string_view>

namespace sumgrid::testing {

// Runs the program's whole input path (read, solve, render) on `bytes` and
// returns what is wrong with the result, or "" when nothing is:
// - bad input: status 1, no output, and one line on standard error, readable
//   UTF-8 with no control character, that starts with "sumgrid: input number "
//   (or says the input is UTF-16);
// - a puzzle read: status 0, no error; when there is output, it is four rows
//   in the output format, keeps every given cell, holds 1..9 in the others,
//   and meets all ten targets, and the puzzle's count of completions is at
//   least 1; when there is none, the count is 0.
std::string check_input(std::string_view bytes);

// The same for `bytes` read as a batch, one puzzle per line, answered with
// completions and then with counts: one output line per puzzle line, each
// "error" (with its own "sumgrid: line L: " message), "none" (count 0), or
// the puzzle with its given cells kept, 1..9 elsewhere and every target met
// (count at least 1); failure status exactly when some line was an error.
// A first line with a UTF-16 byte-order mark is the one "error", and ends it.
std::string check_batch_input(std::string_view bytes);

}  // namespace sumgrid::testing
