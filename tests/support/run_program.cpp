#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
constexpr const char* kReadBytes = "rb";  // no line-end translation: the tests look at them
#else
#include <sys/wait.h>
constexpr const char* kReadBytes = "r";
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

std::string read_file(const std::string& path) { return slurp(path); }

std::string sumgrid_path() { return SUMGRID_EXE; }

ProgramRun run_sumgrid(const std::string& input, const std::string& arguments,
                       const std::string& output_path) {
  const fs::path folder = scratch_folder();
  const fs::path in = folder / "stdin";
  const fs::path err = folder / "stderr";
  std::ofstream(in, std::ios::binary) << input;

  // Standard output comes back through a pipe, as a person's shell would
  // pass it on, unless it is sent to `output_path`.
  std::string command =
      quoted(fs::path(sumgrid_path())) + " " + arguments + " <" + quoted(in) + " 2>" + quoted(err);
  if (!output_path.empty()) command += " >" + quoted(fs::path(output_path));
#ifdef _WIN32
  // cmd.exe drops the outermost pair of quotes of a command that starts with one.
  command = '"' + command + '"';
#endif
  ProgramRun run{{}, {}, -1};
  // NOLINTNEXTLINE(cert-env33-c): runs the program as a shell would
  std::FILE* output = popen(command.c_str(), kReadBytes);
  if (output == nullptr) return run;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), output)) > 0;) {
    run.output.append(buffer.data(), n);
  }
  const int raw = pclose(output);
#ifdef _WIN32
  run.exit_status = raw;
#else
  run.exit_status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  run.error = slurp(err);
  fs::remove_all(folder);
  return run;
}

}  // namespace sumgrid::testing
