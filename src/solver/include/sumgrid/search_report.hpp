// What a search reports besides its answer: the work it did, and each
// completion as it meets it. Shared by the search's interface (solver.hpp)
// and its stages.
#pragma once

#include <cstdint>

#include "sumgrid/grid.hpp"

namespace sumgrid {

// What a search did, for tools that compare search strategies.
struct SearchStats {
  std::uint64_t nodes = 0;   // steps: open cells entered, and arrivals past the last cell
  std::uint64_t probes = 0;  // constant-time steps of the exact test that cuts dead branches
};

// Receives completions one by one.
class CompletionVisitor {
 public:
  // `completed` has every cell fixed and meets all ten targets; it is the
  // search's own grid, valid only during the call. Returns whether to go on.
  virtual bool visit(const Grid& completed) = 0;

 protected:
  CompletionVisitor() = default;
  CompletionVisitor(const CompletionVisitor&) = default;
  CompletionVisitor& operator=(const CompletionVisitor&) = default;
  CompletionVisitor(CompletionVisitor&&) = default;
  CompletionVisitor& operator=(CompletionVisitor&&) = default;
  ~CompletionVisitor() = default;  // not owned through this type
};

}  // namespace sumgrid
