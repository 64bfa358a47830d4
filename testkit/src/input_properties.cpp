#include "testkit/input_properties.hpp"

#include <sstream>

#include "completion.hpp"
#include "puzzle_io.hpp"

namespace sumgrid::testing {
namespace {

// Reads "v | v | v | v | \n" four times into the grid's values; false when
// the text is not exactly that.
bool parse_grid(const std::string& text, Grid& grid) {
  std::size_t at = 0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const std::size_t bar = text.find(" | ", at);
      if (bar == std::string::npos || bar == at) return false;
      const std::string number = text.substr(at, bar - at);
      std::size_t used = 0;
      long long value = 0;
      try {
        value = std::stoll(number, &used);
      } catch (const std::exception&) {
        return false;
      }
      if (used != number.size() || std::to_string(value) != number) return false;
      grid.values[cell_index(r, c)] = static_cast<std::int32_t>(value);
      at = bar + 3;
    }
    if (at >= text.size() || text[at] != '\n') return false;
    ++at;
  }
  return at == text.size();
}

}  // namespace

std::string check_input(std::string_view bytes) {
  std::stringbuf input{std::string(bytes)};
  const RunResult run = solve_input(input);

  if (run.exit_status == 1) {
    if (!run.output.empty()) return "output after bad input";
    if (run.error.rfind("sumgrid: input number ", 0) != 0) return "unexpected error: " + run.error;
    if (run.error.find('\n') != run.error.size() - 1) return "error is not one line: " + run.error;
    for (const char c : run.error.substr(0, run.error.size() - 1)) {
      if (c < ' ' || c > '~') return "unprintable error text: " + run.error;
    }
    return "";
  }
  if (run.exit_status != 0) return "exit status " + std::to_string(run.exit_status);
  if (!run.error.empty()) return "error text with status 0: " + run.error;

  std::stringbuf again{std::string(bytes)};
  Grid given;
  Targets targets{};
  if (read_puzzle(again, given, targets)) return "status 0 for input that does not read";
  if (run.output.empty()) {
    return detail::can_complete(given, targets) ? "no output for a solvable puzzle" : "";
  }
  Grid solved;
  if (!parse_grid(run.output, solved)) return "malformed output: " + run.output;
  for (int i = 0; i < 16; ++i) {
    if (given.fixed[i] != 0 && solved.values[i] != given.values[i]) return "a given cell changed";
    if (given.fixed[i] == 0 && (solved.values[i] < 1 || solved.values[i] > 9)) {
      return "a filled cell outside 1..9";
    }
  }
  if (grid_is_solved(solved, targets) == 0) return "the output misses a target";
  return "";
}

}  // namespace sumgrid::testing
