/*
 * Checks option values and puts what is wrong with them into words. The number checks go through
 * parse_whole_number, and each problem function returns an empty string for a good value, which
 * givens_problem tests before it goes further. usage_message turns such a phrase into the full
 * line for standard error.
 */
#include "arguments.hpp"

#include <charconv>

#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"

namespace sumgrid {
namespace {

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
  // std::from_chars takes neither a sign nor white space for an unsigned
  // type, and says when the digits do not fit.
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Parsing must reach the end: for "12x" from_chars gives 12 without an error but stops at the x.
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::string whole_number_problem(std::string_view text, std::uint64_t least,
                                 std::string_view what) {
  const std::string quoted = "'" + std::string(text) + "'";
  const auto value = parse_whole_number(text);
  // Digits that still did not parse can only be too large, as with 18446744073709551616, one past
  // the greatest value.
  if (!value && all_digits(text)) {
    return quoted + " is outside " + std::to_string(least) + " to 18446744073709551615";
  }
  if (!value) return quoted + " is not " + std::string(what);
  if (*value < least) return quoted + " is less than " + std::to_string(least);
  return {};
}

std::string symmetry_problem(std::string_view text) {
  if (parse_symmetry(text)) return {};
  return "'" + std::string(text) + "' is not a symmetry (none, rotate, mirror or diagonal)";
}

std::string givens_problem(std::string_view text) {
  if (std::string problem = whole_number_problem(text, 0, "a count"); !problem.empty()) {
    return problem;
  }
  // An empty problem above means the text parsed, so there is a value to dereference; 16 itself
  // passes.
  if (*parse_whole_number(text) > 16) return "'" + std::string(text) + "' is more than 16";
  return {};
}

std::string difficulty_problem(std::string_view text) {
  if (parse_difficulty(text)) return {};
  return "'" + std::string(text) + "' is not a difficulty (easy, medium, hard, expert or beyond)";
}

std::string usage_message(std::string_view problem) {
  return "sumgrid: " + std::string(problem) + " (see 'sumgrid --help')\n";
}

}  // namespace sumgrid
