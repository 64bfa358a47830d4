#include <cstdlib>

#include "wait.hpp"

namespace sumgrid {

void wait_for_key() {
  // "pause" is a built-in of the command interpreter; its exit code carries
  // nothing that would change this program's outcome.
  static_cast<void>(std::system("pause"));
}

}  // namespace sumgrid
