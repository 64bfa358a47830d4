// libFuzzer target over the program's whole input paths: bytes in, read,
// solve, count, render, one puzzle or a batch of lines, with check_input()'s
// and check_batch_input()'s properties asserted on every input.
//
//   puzzle_input_fuzzer -max_total_time=120 new_inputs/ fuzz/corpus/
//
// An input that fails goes into fuzz/corpus/ once mended, so that every test
// run replays it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testkit/input_properties.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto* check : {sumgrid::testing::check_input, sumgrid::testing::check_batch_input}) {
    const std::string problem = check(bytes);
    if (!problem.empty()) {
      std::fprintf(stderr, "puzzle_input_fuzzer: %s\n", problem.c_str());
      std::abort();
    }
  }
  return 0;
}
