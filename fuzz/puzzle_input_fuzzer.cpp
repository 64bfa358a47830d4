// libFuzzer target over the program's whole input path: bytes in, read,
// solve, render, with check_input()'s properties asserted on every input.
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
  const std::string problem =
      sumgrid::testing::check_input(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "puzzle_input_fuzzer: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
