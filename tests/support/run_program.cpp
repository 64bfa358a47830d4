#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <iostream>
#include <utility>
#else
#include <sys/wait.h>

#include <cstdio>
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
  return scratch_path("sumgrid-test-" + name);
}

std::string quoted(const fs::path& path) { return '"' + path.string() + '"'; }

}  // namespace

std::string read_file(const std::string& path) { return slurp(path); }

std::string sumgrid_path() { return SUMGRID_EXE; }

std::string scratch_path(const std::string& name) {
  // Drawn once per process: a process id is spelt differently on each
  // system, and any token that two processes are unlikely to share will do.
  static const std::string token = std::to_string(std::random_device{}());
  fs::path folder = fs::temp_directory_path() / (name + "-" + token);
  fs::create_directories(folder);
  return folder.string();
}

#ifdef _WIN32
namespace {

// A handle that closes itself.
class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr)
      : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    return *this;
  }
  ~Handle() { close(); }
  void close() {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = nullptr;
  }
  HANDLE get() const { return handle_; }
  HANDLE* put() {
    close();
    return &handle_;
  }

 private:
  HANDLE handle_;
};

Handle open_for_child(const fs::path& path, bool write) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return Handle(CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The program is started directly, not through cmd.exe: one process per run
// instead of two, and a failure to start is reported as such, with its
// error code. (Under Wine, cmd.exe once failed to start a program it had
// found and said only "Can't recognize ..." on the program's standard error.)
// The program's C runtime splits the command line as it does under cmd.
void run_directly(const std::string& arguments, const fs::path& in, const fs::path& err,
                  const std::string& output_path, ProgramRun& run) {
  const Handle input = open_for_child(in, false);
  const Handle error = open_for_child(err, true);
  Handle output_read;
  Handle output_write;
  if (output_path.empty()) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ASSERT_NE(CreatePipe(output_read.put(), output_write.put(), &inheritable, 0), 0)
        << "cannot create a pipe: error " << GetLastError();
    SetHandleInformation(output_read.get(), HANDLE_FLAG_INHERIT, 0);
  } else {
    output_write = open_for_child(fs::path(output_path), true);
  }
  ASSERT_NE(input.get(), nullptr) << "cannot open " << in;
  ASSERT_NE(error.get(), nullptr) << "cannot create " << err;
  ASSERT_NE(output_write.get(), nullptr) << "cannot open standard output";

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = output_write.get();
  startup.hStdError = error.get();
  const std::string program = sumgrid_path();
  std::string command_line = quoted(fs::path(program)) + " " + arguments;
  PROCESS_INFORMATION started{};
  // Under Wine a process now and then fails to start at all. That says
  // nothing about the program, so a failed start is tried once more, in the
  // test's output for all to see; a second failure fails the test.
  BOOL ok = FALSE;
  for (int attempt = 1; attempt <= 2 && ok == 0; ++attempt) {
    ok = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &started);
    if (ok == 0) {
      std::cerr << "cannot start " << program << " (attempt " << attempt << "): error "
                << GetLastError() << '\n';
    }
  }
  ASSERT_NE(ok, 0) << "cannot start " << program;
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  // Only the child may hold the pipe's writing end, or the end of its output never comes.
  output_write.close();
  if (output_read.get() != nullptr) {
    std::array<char, 4096> buffer{};
    DWORD n = 0;
    while (ReadFile(output_read.get(), buffer.data(), buffer.size(), &n, nullptr) != 0 && n > 0) {
      run.output.append(buffer.data(), n);
    }
  }
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code) != 0) run.exit_status = static_cast<int>(code);
}

}  // namespace
#endif

ProgramRun run_sumgrid(const std::string& input, const std::string& arguments,
                       const std::string& output_path) {
  const fs::path folder = scratch_folder();
  const fs::path in = folder / "stdin";
  const fs::path err = folder / "stderr";
  std::ofstream(in, std::ios::binary) << input;

  ProgramRun run{{}, {}, -1};
#ifdef _WIN32
  run_directly(arguments, in, err, output_path, run);
#else
  // Standard output comes back through a pipe, as a person's shell would
  // pass it on, unless it is sent to `output_path`.
  std::string command =
      quoted(fs::path(sumgrid_path())) + " " + arguments + " <" + quoted(in) + " 2>" + quoted(err);
  if (!output_path.empty()) command += " >" + quoted(fs::path(output_path));
  // NOLINTNEXTLINE(cert-env33-c): runs the program as a shell would
  std::FILE* output = popen(command.c_str(), "r");
  if (output != nullptr) {
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), output)) > 0;) {
      run.output.append(buffer.data(), n);
    }
    const int raw = pclose(output);
    run.exit_status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
#endif
  run.error = slurp(err);
  fs::remove_all(folder);
  return run;
}

}  // namespace sumgrid::testing
