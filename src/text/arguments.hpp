// The values the program's options take, checked in the program's words.
// The command line (command_line.cpp) and the web bridge (src/web) both check
// their arguments here, so that a bad count, seed or difficulty gets the same
// message from either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sumgrid {

// `text` as a whole number from 0 to 2^64 - 1: decimal digits only, no sign,
// no space. Nothing when it is not one.
std::optional<std::uint64_t> parse_whole_number(std::string_view text);

// What is wrong with `text` as the value of an option that takes a whole
// number of at least `least`, called `what` ("a count", "a number") when it
// is no number at all, e.g. "'0' is less than 1". Empty when nothing is.
std::string whole_number_problem(std::string_view text, std::uint64_t least, std::string_view what);

// What is wrong with `text` as a difficulty (see parse_difficulty). Empty
// when nothing is.
std::string difficulty_problem(std::string_view text);

// What is wrong with `text` as a symmetry (see parse_symmetry). Empty when
// nothing is.
std::string symmetry_problem(std::string_view text);

// What is wrong with `text` as a number of givens, a whole number from 0 to
// 16. Empty when nothing is.
std::string givens_problem(std::string_view text);

// The line the program writes on standard error for a bad argument, with its
// line break: "sumgrid: PROBLEM (see 'sumgrid --help')".
std::string usage_message(std::string_view problem);

}  // namespace sumgrid
