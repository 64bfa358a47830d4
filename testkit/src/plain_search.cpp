#include "testkit/plain_search.hpp"

#include "sumgrid/cell_rules.hpp"
#include "sumgrid/count.hpp"

namespace sumgrid::plain {
namespace {

// One walk over the positions. With a visitor, a completion is handed to it
// and the walk goes on as if it had failed, until the visitor says stop.
struct Walk {
  Grid& grid;
  const Targets& targets;
  std::uint64_t& calls;
  const std::function<bool(const Grid&)>* visit = nullptr;
  std::uint64_t visited = 0;
  bool stopped = false;

  // 1 when the search below `p` ended it: a completion without a visitor,
  // or a visitor that asked to stop.
  int search(int p) {
    ++calls;
    if (p == kEndPosition) {
      if (grid_is_solved(grid, targets) == 0) return 0;
      if (visit == nullptr) return 1;
      ++visited;
      stopped = !(*visit)(grid);
      return stopped ? 1 : 0;
    }
    const int i = cell_at(p);
    if (grid.fixed[i] != 0) return search(p + 1);
    const std::int64_t v = forced_value(p, grid, targets);
    grid.values[i] = static_cast<std::int32_t>(v);
    if (v != 0) {
      if (v < 1 || v > 9) return 0;
      grid.fixed[i] = 1;
      grid.fixed[i] = search(p + 1);
      return grid.fixed[i];
    }
    const std::int64_t lo = lowest_candidate(p, grid, targets);
    const std::int64_t hi = highest_candidate(p, grid, targets);
    grid.fixed[i] = 1;
    for (std::int64_t x = lo; x <= hi; ++x) {
      grid.values[i] = static_cast<std::int32_t>(x);
      if (search(p + 1) != 0) return 1;
    }
    grid.fixed[i] = 0;
    return 0;
  }
};

}  // namespace

int solve_from(int position, Grid& grid, const Targets& targets, std::uint64_t& calls) {
  return Walk{grid, targets, calls}.search(position);
}

std::uint64_t for_each_completion(Grid& grid, const Targets& targets,
                                  const std::function<bool(const Grid&)>& visit) {
  const auto flags_on_entry = grid.fixed;
  std::uint64_t calls = 0;
  Walk walk{grid, targets, calls, &visit};
  walk.search(0);
  grid.fixed = flags_on_entry;  // a walk stopped on a completion leaves it fixed
  return walk.visited;
}

std::uint64_t count_completions(Grid grid, const Targets& targets) {
  return for_each_completion(grid, targets, [](const Grid&) { return true; });
}

}  // namespace sumgrid::plain
