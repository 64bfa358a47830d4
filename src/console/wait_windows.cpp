#include <cstdlib>

#include "wait.hpp"

namespace sumgrid {

void wait_for_key() {
  // "pause" is a built-in of the command interpreter; its exit code carries
  // nothing that would change this program's outcome.
  static_cast<void>(std::system("pause"));  // NOLINT(cert-env33-c): the wait is the interpreter's
}

}  // namespace sumgrid
