// Runs the built sumgrid as a person's shell would: standard input from a
// file, standard output through a pipe, standard error into a file. On POSIX
// systems a shell starts it (popen); on Windows it is started directly, so the
// same tests run wherever the program is built.
#pragma once

#include <string>

namespace sumgrid::testing {

struct ProgramRun {
  std::string output;  // standard output, byte for byte
  std::string error;   // standard error
  int exit_status;     // -1 when the program did not exit normally
};

// `arguments` is appended to the command line as it stands. Standard output
// goes to `output_path` when one is given (`output` is then empty).
ProgramRun run_sumgrid(const std::string& input, const std::string& arguments = "",
                       const std::string& output_path = "");

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string read_file(const std::string& path);

// The path of the program under test.
std::string sumgrid_path();

// A folder in the temporary directory for this process alone, named after
// `name`: two builds testing at once on one machine never share one.
// Created if need be.
std::string scratch_path(const std::string& name);

}  // namespace sumgrid::testing
