#include "testkit/random_puzzles.hpp"

#include <array>
#include <numeric>
#include <utility>

#include "testkit/plain_search.hpp"

namespace sumgrid::testing {
namespace {

// Whether the puzzle has one completion and no more: the plain search stops
// at the second.
bool unique(const Puzzle& p) {
  Grid grid = make_grid(p.cells);
  const std::uint64_t found = plain::for_each_completion(
      grid, p.targets, [seen = 0](const Grid&) mutable { return ++seen < 2; });
  return found == 1;
}

}  // namespace

Puzzle PuzzleSource::well_posed() {
  const Rows full = filled();
  Puzzle p{targets_of(full), full};
  // The cells in random order, shuffled by hand: std::shuffle's steps are the
  // library's own, and the corpus must be the same everywhere.
  std::array<std::size_t, 16> order{};
  std::iota(order.begin(), order.end(), std::size_t{0});
  for (std::size_t k = order.size() - 1; k > 0; --k) {
    std::swap(order[k], order[static_cast<std::size_t>(between(0, static_cast<std::int32_t>(k)))]);
  }
  for (const std::size_t k : order) {
    p.cells[k] = 0;
    if (!unique(p)) p.cells[k] = full[k];
  }
  return p;
}

}  // namespace sumgrid::testing
