// The option modes' input on its own: what it reads, when it calls its
// "before waiting" hook, and that one end of input ends it for good. Pipes
// are named through /dev/fd, so these run on Linux.
#include "file_input.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sumgrid {
namespace {

// A pipe whose reading end FileInput opens by name.
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    close(ends_[0]);
    close_writer();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  std::string reader_path() const { return "/dev/fd/" + std::to_string(ends_[0]); }
  void write_text(const std::string& text) const {
    ASSERT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void close_writer() {
    if (ends_[1] != -1) close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2] = {-1, -1};
};

using Traits = std::streambuf::traits_type;

TEST(FileInput, HandsOnWhatAPipeHoldsAndCallsTheHookBeforeEachRead) {
  Pipe pipe;
  int waits = 0;
  FileInput input(pipe.reader_path(), [&waits] { ++waits; });
  ASSERT_TRUE(input.is_open());
  pipe.write_text("1 2\n");
  // The read returns the four bytes there are, without waiting for more.
  EXPECT_EQ(input.sgetc(), '1');
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(input.in_avail(), 4);
  for (int k = 0; k < 4; ++k) input.sbumpc();
  pipe.write_text("3\n");
  EXPECT_EQ(input.sgetc(), '3');
  EXPECT_EQ(waits, 2);
  input.sbumpc();
  input.sbumpc();
  pipe.close_writer();
  EXPECT_EQ(input.sgetc(), Traits::eof());
  EXPECT_EQ(waits, 3);
  // Ended for good: no more reads, so no more waits.
  EXPECT_EQ(input.sgetc(), Traits::eof());
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(input.error(), 0);
}

TEST(FileInput, ReadsARegularFileWithoutTheHook) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("sumgrid-file-input-test-" + std::to_string(getpid()) + ".txt");
  const std::string text(200000, '7');  // more than one block
  std::ofstream(path, std::ios::binary) << text;
  int waits = 0;
  FileInput input(path.string(), [&waits] { ++waits; });
  const std::string read{std::istreambuf_iterator<char>(&input), {}};
  EXPECT_EQ(read, text);
  EXPECT_EQ(waits, 0);
  std::filesystem::remove(path);
}

TEST(FileInput, SaysWhyAFileCannotBeRead) {
  const FileInput missing("/no/such/file");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(missing.error(), ENOENT);

  FileInput folder("/");
  EXPECT_TRUE(folder.is_open());
  EXPECT_EQ(folder.error(), EISDIR);
  EXPECT_EQ(folder.sgetc(), Traits::eof());
}

}  // namespace
}  // namespace sumgrid
