// The fuzzer's corpus, replayed with every build of the tests: each input the
// fuzzer kept, or that once broke the program, must pass check_input() and
// check_batch_input().
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testkit/input_properties.hpp"

namespace sumgrid {
namespace {

TEST(FuzzCorpus, EveryInputBehaves) {
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SUMGRID_FUZZ_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(testing::check_input(bytes), "") << entry.path().filename().string();
    EXPECT_EQ(testing::check_batch_input(bytes), "") << entry.path().filename().string();
    ++inputs;
  }
  EXPECT_GE(inputs, 10);
}

}  // namespace
}  // namespace sumgrid
