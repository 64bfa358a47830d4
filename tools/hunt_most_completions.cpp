// Hunts for the targets that give the empty grid the most completions, to
// keep the benchmark's "most-completions" set honest. Deterministic for a
// given seed.
//
//   hunt_most_completions climb [starts] [seed]
//       hill-climbs from `starts` random targets (those of a random grid),
//       moving up to four targets by one at a time, towards more completions
//   hunt_most_completions scan [radius]
//       counts every target vector whose ten targets each lie within
//       `radius` of 20 (radius 2 takes a minute or so)
//
// Prints the eight best targets found, one puzzle per line in the format of
// bench/hard_puzzles.txt, with the count as the note.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "sumgrid/count.hpp"
#include "sumgrid/grid.hpp"
#include "sumgrid/solver.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/random_puzzles.hpp"

namespace {

using sumgrid::Targets;
using sumgrid::testing::PuzzleSource;

struct Candidate {
  Targets targets;
  std::uint64_t count = 0;
};

std::uint64_t completions(const Targets& targets) {
  static const sumgrid::Grid empty = sumgrid::testing::make_grid({});
  return sumgrid::count_completions(empty, targets);
}

// The best eight distinct target vectors seen so far, most completions first.
class Best {
 public:
  void offer(const Candidate& c) {
    if (c.count == 0) return;
    for (const auto& kept : kept_) {
      if (kept.targets == c.targets) return;
    }
    if (kept_.size() == kKept && kept_.back().count >= c.count) return;
    kept_.push_back(c);
    std::stable_sort(kept_.begin(), kept_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.count > b.count; });
    if (kept_.size() > kKept) kept_.pop_back();
  }

  void print() const {
    for (const auto& c : kept_) {
      std::string line;
      for (const auto t : c.targets) line += std::to_string(t) + ' ';
      line += " 0 0 0 0  0 0 0 0  0 0 0 0  0 0 0 0";
      std::cout << line << "  # " << c.count << " completions\n";
    }
  }

 private:
  static constexpr std::size_t kKept = 8;
  std::vector<Candidate> kept_;
};

// Whether the targets pass the checks that need no cell: rows and columns
// with the same total, and an even sum of the diagonals and columns 1 and 2
// less rows 0 and 3 (twice the centre cells' sum). Others have no completion.
bool consistent(const Targets& t) { return sumgrid::totals_agree(t); }

// One to four targets moved by one, such that the result is consistent.
Targets neighbour(const Targets& from, PuzzleSource& source) {
  while (true) {
    Targets t = from;
    for (int n = source.between(1, 4); n > 0; --n) {
      t[static_cast<std::size_t>(source.between(0, 9))] += source.between(0, 1) != 0 ? 1 : -1;
    }
    if (t != from && consistent(t)) return t;
  }
}

void climb(long starts, std::uint64_t seed, Best& best) {
  PuzzleSource source(seed);
  for (long n = 0; n < starts; ++n) {
    Candidate c{sumgrid::testing::targets_of(source.filled())};
    c.count = completions(c.targets);
    // Stop after this many steps in a row that found nothing better.
    constexpr int kPatience = 400;
    for (int idle = 0; idle < kPatience; ++idle) {
      Candidate next{neighbour(c.targets, source)};
      next.count = completions(next.targets);
      if (next.count > c.count) idle = 0;
      if (next.count >= c.count) c = next;
      best.offer(c);
    }
  }
}

void scan(int radius, Best& best) {
  Targets t{};
  t.fill(20 - radius);
  while (true) {
    if (consistent(t)) best.offer({t, completions(t)});
    std::size_t k = 0;
    while (k < t.size() && t[k] == 20 + radius) t[k++] = 20 - radius;
    if (k == t.size()) return;
    ++t[k];
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "climb";
  Best best;
  if (mode == "climb") {
    const long starts = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100;
    const auto seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1ULL;
    climb(starts, seed, best);
  } else if (mode == "scan") {
    const int radius = argc > 2 ? static_cast<int>(std::strtol(argv[2], nullptr, 10)) : 1;
    scan(std::clamp(radius, 0, 16), best);
  } else {
    std::cerr << "usage: hunt_most_completions climb [starts] [seed] | scan [radius]\n";
    return 2;
  }
  best.print();
  return 0;
}
