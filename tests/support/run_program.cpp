#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace sumgrid::testing {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of its own for each test, so that tests may run in parallel.
fs::path scratch_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  fs::path folder = fs::temp_directory_path() / ("sumgrid-test-" + name);
  fs::create_directories(folder);
  return folder;
}

std::string quoted(const fs::path& path) { return '"' + path.string() + '"'; }

}  // namespace

std::string sumgrid_path() { return SUMGRID_EXE; }

ProgramRun run_sumgrid(const std::string& input, const std::string& arguments,
                       const std::string& output_path) {
  const fs::path folder = scratch_folder();
  const fs::path in = folder / "stdin";
  const fs::path out = folder / "stdout";
  const fs::path err = folder / "stderr";
  std::ofstream(in, std::ios::binary) << input;

  std::string command = quoted(fs::path(sumgrid_path())) + " " + arguments + " <" + quoted(in) +
                        " >" + quoted(output_path.empty() ? out : fs::path(output_path)) + " 2>" +
                        quoted(err);
#ifdef _WIN32
  // cmd.exe drops the outermost pair of quotes of a command that starts with one.
  command = '"' + command + '"';
#endif
  const int raw =
      std::system(command.c_str());  // NOLINT(cert-env33-c): runs the program as a shell would
#ifdef _WIN32
  const int status = raw;
#else
  const int status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  ProgramRun run{slurp(out), slurp(err), status};
  fs::remove_all(folder);
  return run;
}

}  // namespace sumgrid::testing
