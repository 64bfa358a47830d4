// The search, the count, the enumeration, grading, explaining, hints and making
// puzzles of a difficulty allocate nothing. Its own
// executable, since it replaces the global allocation functions to count calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "sumgrid/count.hpp"
#include "sumgrid/generator.hpp"
#include "sumgrid/grade.hpp"
#include "testkit/puzzle_file.hpp"
#include "testkit/puzzles.hpp"

namespace {
std::atomic<long> g_allocations{0};  // NOLINT: counts for the whole process
}  // namespace

// GCC pairs the replaced operator new with the free() below as if they were
// different allocators; here they are one and the same.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }

namespace sumgrid {
namespace {

TEST(Search, AllocatesNothing) {
  auto puzzles = testing::load_puzzles(SUMGRID_HARD_PUZZLES);
  puzzles.push_back(testing::kWorkedExample);
  puzzles.push_back(testing::kEmptyExample);
  for (const auto& p : puzzles) {
    Grid grid = testing::make_grid(p.cells);
    const long before = g_allocations.load();
    solve_from(0, grid, p.targets);
    EXPECT_EQ(g_allocations.load() - before, 0) << testing::puzzle_text(p);
  }
  // The counter sees allocations at all: loading the puzzles made some.
  EXPECT_GT(g_allocations.load(), 0);
}

TEST(Count, AllocatesNothing) {
  auto puzzles = testing::load_puzzles(SUMGRID_HARD_PUZZLES);
  puzzles.push_back(testing::kWorkedExample);
  puzzles.push_back(testing::kEmptyExample);
  puzzles.push_back({{20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, {}});
  for (const auto& p : puzzles) {
    const Grid grid = testing::make_grid(p.cells);
    const long before = g_allocations.load();
    count_completions(grid, p.targets);
    EXPECT_EQ(g_allocations.load() - before, 0) << testing::puzzle_text(p);
  }
  EXPECT_GT(g_allocations.load(), 0);
}

// Counts the completions it is shown, and nothing else.
class Counter final : public CompletionVisitor {
 public:
  bool visit(const Grid& /*completed*/) override {
    ++count;
    return true;
  }
  std::uint64_t count = 0;
};

TEST(Enumeration, AllocatesNothing) {
  for (const auto& p :
       {testing::kWorkedExample, testing::kFourCompletions, testing::kEmptyExample}) {
    Grid grid = testing::make_grid(p.cells);
    Counter counter;
    const long before = g_allocations.load();
    for_each_completion(grid, p.targets, counter);
    EXPECT_EQ(g_allocations.load() - before, 0) << testing::puzzle_text(p);
    EXPECT_GT(counter.count, 0U) << testing::puzzle_text(p);
  }
}

// Generated puzzles reach every level up to expert, so trials are among them.
TEST(Grading, AllocatesNothing) {
  auto puzzles = testing::load_puzzles(SUMGRID_HARD_PUZZLES);
  puzzles.push_back(testing::kWorkedExample);
  puzzles.push_back(testing::kEmptyExample);
  std::vector<std::pair<Grid, Targets>> grids;
  grids.reserve(puzzles.size() + 60);
  for (const auto& p : puzzles) grids.emplace_back(testing::make_grid(p.cells), p.targets);
  Random random(5);
  for (int n = 0; n < 60; ++n) {
    Grid grid;
    Targets targets{};
    generate_puzzle(random, grid, targets);
    grids.emplace_back(grid, targets);
  }
  for (const auto& [grid, targets] : grids) {
    const long before = g_allocations.load();
    static_cast<void>(grade_puzzle(grid, targets));
    static_cast<void>(explain_puzzle(grid, targets));
    static_cast<void>(next_step(grid, targets));
    static_cast<void>(next_value(grid, targets));
    EXPECT_EQ(g_allocations.load() - before, 0);
  }
  for (const Difficulty d :
       {Difficulty::easy, Difficulty::medium, Difficulty::hard, Difficulty::expert}) {
    Grid grid;
    Targets targets{};
    const long before = g_allocations.load();
    EXPECT_TRUE(generate_puzzle(random, d, grid, targets));
    EXPECT_EQ(g_allocations.load() - before, 0) << difficulty_name(d);
  }
}

}  // namespace
}  // namespace sumgrid
