// How many times over the differential tests draw their seeded corpora:
// the whole number in the environment variable SUMGRID_CORPUS_SCALE, or 1
// when it is unset or not a whole number from 1 to 100000. CI draws each
// corpus once; a long run against the plain search sets it (420 draws more
// than a million puzzles for the search) and is run by hand, not in CI.
#pragma once

#include <cstdlib>
#include <string_view>

namespace sumgrid::testing {

inline int corpus_scale() {
  // Read before any test starts a thread.
  const char* text = std::getenv("SUMGRID_CORPUS_SCALE");  // NOLINT(concurrency-mt-unsafe)
  if (text == nullptr) return 1;
  int scale = 0;
  for (const char c : std::string_view(text)) {
    if (c < '0' || c > '9' || scale > 10000) return 1;
    scale = scale * 10 + (c - '0');
  }
  return scale >= 1 && scale <= 100000 ? scale : 1;
}

}  // namespace sumgrid::testing
