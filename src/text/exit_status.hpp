// The statuses sumgrid ends with.
#pragma once

namespace sumgrid {

enum class ExitStatus : int {
  // The input was read and answered: solved, counted, listed, or found to
  // have no completion.
  success = 0,
  // The input is not a puzzle (in a batch: some line was not), or standard
  // output could not be written.
  failure = 1,
  // The command line is not one sumgrid understands; nothing was read.
  usage = 2,
  // --generate --difficulty found no puzzle of that difficulty within the
  // generator's attempts (a level no puzzle of this kind may reach).
  not_found = 3,
};

constexpr int exit_code(ExitStatus status) { return static_cast<int>(status); }

}  // namespace sumgrid
