// The solver's search against the plain search it must agree with: the same
// result, the same cells fixed, the same values in them.
#include <gtest/gtest.h>

#include <string>

#include "sumgrid/count.hpp"
#include "support/corpus_scale.hpp"
#include "support/named_cases.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzle_file.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::Puzzle;
using testing::PuzzleSource;

// Solves `p` both ways; returns the plain search's result.
int expect_same_search(const Puzzle& p) {
  Grid by_plain = testing::make_grid(p.cells);
  Grid by_solver = by_plain;
  std::uint64_t calls = 0;
  const int expected = plain::solve_from(0, by_plain, p.targets, calls);
  const int actual = solve_from(0, by_solver, p.targets);
  EXPECT_EQ(actual, expected) << testing::puzzle_text(p);
  EXPECT_EQ(testing::flags_of(by_solver), testing::flags_of(by_plain)) << testing::puzzle_text(p);
  for (int i = 0; i < 16; ++i) {
    if (by_plain.fixed[i] != 0) {
      EXPECT_EQ(by_solver.values[i], by_plain.values[i]) << "cell index " << i << "\n"
                                                         << testing::puzzle_text(p);
    }
  }
  return expected;
}

struct CorpusKind {
  const char* name;
  int count;
  bool mixed;  // whether the kind is there to show both outcomes
  // Makes one puzzle.
  Puzzle (*make)(PuzzleSource&);
};

class SearchAgreesTest : public ::testing::TestWithParam<CorpusKind> {};

TEST_P(SearchAgreesTest, OnASeededCorpus) {
  PuzzleSource source(20261213);
  int solved = 0;
  const int count = GetParam().count * testing::corpus_scale();
  for (int n = 0; n < count; ++n) {
    solved += expect_same_search(GetParam().make(source));
    if (HasFailure()) return;
  }
  if (GetParam().mixed) {
    EXPECT_GT(solved, count / 20);
    EXPECT_LT(solved, count - count / 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, SearchAgreesTest,
    ::testing::Values(
        // Targets of a grid, up to twelve of its cells given: always solvable,
        // though not always by that grid.
        CorpusKind{"grid_targets", 400, false,
                   [](PuzzleSource& s) {
                     const auto full = s.filled();
                     return Puzzle{testing::targets_of(full), s.give(full, s.between(0, 12))};
                   }},
        // Targets moved, with enough cells given for the plain search to be quick.
        CorpusKind{"moved_targets", 800, true,
                   [](PuzzleSource& s) {
                     const auto full = s.filled();
                     Puzzle p{testing::targets_of(full), s.give(full, s.between(3, 12))};
                     s.nudge(p.targets, s.between(1, 3));
                     return p;
                   }},
        // Given cells outside 1..9.
        CorpusKind{"wild_givens", 400, true,
                   [](PuzzleSource& s) {
                     const auto full = s.filled(s.between(1, 4));
                     Puzzle p{testing::targets_of(full), s.give(full, s.between(3, 12))};
                     for (std::size_t k = 0; k < 16; ++k) {
                       if (full[k] < 1 || full[k] > 9) p.cells[k] = full[k];  // a 0 stays open
                     }
                     if (s.between(0, 2) == 0) s.nudge(p.targets, 1);
                     return p;
                   }},
        // Given cells near the ends of the 32-bit range.
        CorpusKind{"extreme_givens", 200, true,
                   [](PuzzleSource& s) {
                     auto full = s.filled();
                     Puzzle p{{}, {}};
                     const std::int32_t big = 2147483647 - s.between(0, 40);
                     // Opposite extremes in one row and one column cancel out.
                     const int r = s.between(0, 3);
                     const int c = s.between(0, 3);
                     full[static_cast<std::size_t>(r * 4 + c)] = big;
                     full[static_cast<std::size_t>(r * 4 + (c + 1) % 4)] = -big;
                     p.targets = testing::targets_of(full);
                     p.cells = s.give(full, s.between(3, 10));
                     p.cells[static_cast<std::size_t>(r * 4 + c)] = big;
                     p.cells[static_cast<std::size_t>(r * 4 + (c + 1) % 4)] = -big;
                     if (s.between(0, 2) == 0) s.nudge(p.targets, 1);
                     return p;
                   }},
        // Targets drawn at random, a few cells given at random: hardly ever solvable.
        CorpusKind{"random_targets", 300, false,
                   [](PuzzleSource& s) {
                     Puzzle p{{}, s.give(s.filled(), s.between(5, 10))};
                     for (auto& t : p.targets) t = s.between(4, 36);
                     return p;
                   }},
        // One completion each, from a minimal set of givens, as in a puzzle book.
        CorpusKind{"well_posed", 300, false, [](PuzzleSource& s) { return s.well_posed(); }}),
    testing::case_name);

// The well-posed corpus is what its name says: one completion, and no given
// cell to spare.
TEST(WellPosedPuzzles, HaveOneCompletionAndNoGivenToSpare) {
  PuzzleSource source(5);
  for (int n = 0; n < 40; ++n) {
    const Puzzle p = source.well_posed();
    ASSERT_EQ(plain::count_completions(testing::make_grid(p.cells), p.targets), 1U)
        << testing::puzzle_text(p);
    for (std::size_t k = 0; k < p.cells.size(); ++k) {
      if (p.cells[k] == 0) continue;
      Puzzle opened = p;
      opened.cells[k] = 0;
      EXPECT_GT(plain::count_completions(testing::make_grid(opened.cells), opened.targets), 1U)
          << "cell " << k << " of\n"
          << testing::puzzle_text(p);
    }
  }
}

// The benchmark's sets: many millions of plain-search steps each, and the
// solver's own hardest.
TEST(SearchAgrees, OnTheHardSets) {
  for (const char* file : {"hard_puzzles.txt", "solver_hard_puzzles.txt"}) {
    const auto puzzles = testing::load_puzzles(std::string(SUMGRID_BENCH_DIR) + "/" + file);
    ASSERT_GE(puzzles.size(), 4U) << file;
    for (const auto& p : puzzles) expect_same_search(p);
  }
}

}  // namespace
}  // namespace sumgrid
