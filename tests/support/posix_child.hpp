// Starting the built sumgrid as a child process with standard streams of the
// test's choosing: pipes, files or a pseudo-terminal. POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sumgrid::testing {

// Runs sumgrid with `in`, `out` and `err` as its descriptors 0, 1 and 2 and
// no other descriptor open; with `in` -1, descriptor 0 is closed. With `terminal_session`, the
// child gets a session of its own whose controlling terminal is `in`, as a login terminal gives a
// shell. `arguments` follow the program's name. Returns the child's pid, or
// -1 when it could not be forked.
pid_t start_sumgrid(int in, int out, int err, bool terminal_session = false,
                    const std::vector<std::string>& arguments = {});

// The child's wait status once it has ended, or nothing if it is still
// running after `limit`.
std::optional<int> wait_for_end(pid_t child, std::chrono::milliseconds limit);

}  // namespace sumgrid::testing
