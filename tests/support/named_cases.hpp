// Tables of test cases: each case is a struct whose `name` member names it in
// test names and in failure messages.
#pragma once

#include <ostream>
#include <string>

namespace sumgrid::testing {

template <typename Case>
concept NamedCase = requires(const Case& c) {
  std::string(c.name);
};

// For INSTANTIATE_TEST_SUITE_P: the case's name as the test's name.
inline constexpr auto case_name = [](const auto& info) { return std::string(info.param.name); };

// GoogleTest finds this through `using testing::PrintTo;` in the namespace
// that declares the case structs.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace sumgrid::testing
