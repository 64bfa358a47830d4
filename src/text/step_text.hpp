// The words that the sentences of --explain and --hint (step_text.cpp) are
// built from, declared here so that tests can hold them to what a person
// would write.
#pragma once

#include <string>

namespace sumgrid {

// A cell's candidates as words: `mask` has bit v set for value v (bits 1..9
// only). One value reads "5"; three or more in a row "5 to 7"; any other set
// is listed in ascending order with ", " between values and " or " before
// the last: "3 or 4", "1, 3 or 5"; an empty mask reads "no value".
std::string values_text(unsigned mask);

}  // namespace sumgrid
