// The page's and the module's way into sumgrid: a few plain C functions that
// take the program's text and run the program's own modes (modes.hpp) on it,
// so that every answer is what the program prints, byte for byte, as text or
// as its JSON (answers.hpp). Nothing here knows the puzzle's rules; it only
// moves text in and out.
//
// Each mode call replaces the text kept from the previous one and returns the
// program's exit status (0 answered, 1 bad input, 2 a bad argument, 3 no
// puzzle of the difficulty asked for); the SumgridAnswer that
// sumgrid_answer() points to then says where what the program would have
// written to standard output and standard error is. Those texts stay valid
// until the next mode call. One call at a time: the page and the module are
// single-threaded.
#include <array>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "answers.hpp"
#include "arguments.hpp"
#include "exit_status.hpp"
#include "mode_table.hpp"
#include "modes.hpp"
#include "puzzle_io.hpp"
#include "sumgrid/grade.hpp"
#include "sumgrid/grid.hpp"
#include "sumgrid/solver.hpp"

namespace {

using sumgrid::ExitStatus;

// The text handed in, read as standard input would be. It reads the caller's
// characters in place and never writes them.
class StringInput final : public std::streambuf {
 public:
  explicit StringInput(std::string_view text) {
    // std::streambuf's get area is of char*; nothing here writes through it.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

// Standard output or standard error, gathered into a string.
class StringSink final : public sumgrid::TextSink {
 public:
  bool write(std::string_view text) override {
    text_.append(text);
    return true;
  }
  void clear() { text_.clear(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

StringSink output;
StringSink errors;
std::string field_message;
std::string number_message;

}  // namespace

// The texts of the last mode call, as the JavaScript side reads them straight
// from memory: a solve takes about a microsecond, and a call back into the
// module for each pointer and size would be a good part of that. Laid out as
// four 32-bit words (WebAssembly's pointers are 32-bit), read by the
// JavaScript side only; no line break is added or removed, and a size does
// not count the NUL that ends its text.
struct SumgridAnswer {
  // cppcheck-suppress unusedStructMember
  const char* output;
  std::uint32_t output_size;
  // cppcheck-suppress unusedStructMember
  const char* errors;
  std::uint32_t errors_size;
};

namespace {

SumgridAnswer answer{};

void start() {
  output.clear();
  errors.clear();
}

int finish(ExitStatus status) {
  answer = {output.text().data(), static_cast<std::uint32_t>(output.text().size()),
            errors.text().data(), static_cast<std::uint32_t>(errors.text().size())};
  return sumgrid::exit_code(status);
}

// An argument the program would take from its command line, for `option`:
// a whole number of at least `least`, called `what` when it is none.
// Otherwise the program's message on standard error.
std::optional<std::uint64_t> argument(std::string_view option, std::string_view text,
                                      std::uint64_t least, std::string_view what) {
  const std::string problem = sumgrid::whole_number_problem(text, least, what);
  if (problem.empty()) return sumgrid::parse_whole_number(text);
  static_cast<void>(errors.write(sumgrid::usage_message(std::string(option) + ": " + problem)));
  return std::nullopt;
}

// The single-puzzle modes' reading (modes.cpp): comments skipped, and on
// failure the program's one line on standard error and, when `format` is
// JSON, its error object on standard output.
bool read_one(const char* text, sumgrid::Grid& grid, sumgrid::Targets& targets,
              sumgrid::Format format = sumgrid::Format::text) {
  StringInput input(text);
  return sumgrid::read_one_puzzle(input, grid, targets, format, output, errors);
}

void write_string(sumgrid::Rendering::JsonWriter& json, std::string_view text) {
  json.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

extern "C" {

// What the program prints when asked for kModes[mode] (mode_table.hpp) on
// the `size` bytes at `text`: the size is the caller's, as the module's
// solve() knows it, so no strlen() on the hot path. The mode takes what its
// row says: a batch's `batch_answer` (BatchAnswer's number); a limit in `first`, a
// null one meaning no --max (an empty one is --max '', refused as the
// program does), and the completions to pass over before listing in
// `second` (null: none; the page's and the module's paging, which the
// command line does not offer); or the puzzles, the seed and the difficulty in `first`,
// `second` and `third`, a null difficulty leaving --difficulty out. A mode
// that reads nothing ignores `text`. A batch's text may be a block of whole
// lines of a file whose first line is line `first_line` (1 to 2^53, as
// JavaScript counts; less than 1 is 1): the messages number the file's lines,
// and a byte-order mark is skipped only on line 1. `format` 0 answers as
// the program prints, 1 as it prints with --json; a bad argument is one line
// on standard error either way.
int sumgrid_run(int mode, const char* text, std::uint32_t size, int batch_answer, double first_line,
                const char* first, const char* second, const char* third, int format) {
  start();
  if (mode < 0 || mode >= static_cast<int>(sumgrid::kModes.size())) {
    return finish(ExitStatus::usage);
  }
  const sumgrid::ModeRow& row = sumgrid::kModes.at(static_cast<std::size_t>(mode));
  sumgrid::ModeOptions options;
  options.format = format == 1 ? sumgrid::Format::json : sumgrid::Format::text;
  switch (row.takes) {
    case sumgrid::Takes::nothing:
      break;
    case sumgrid::Takes::answer:
      options.answer = static_cast<sumgrid::BatchAnswer>(batch_answer);
      if (first_line > 1) options.first_line = static_cast<std::uint64_t>(first_line);
      break;
    case sumgrid::Takes::limit:
      if (first != nullptr) {
        options.limit = argument("--max", first, 1, "a count");
        if (!options.limit) return finish(ExitStatus::usage);
      }
      if (second != nullptr) {
        const auto passed = argument("the offset", second, 0, "a count");
        if (!passed) return finish(ExitStatus::usage);
        options.first = *passed;
      }
      break;
    case sumgrid::Takes::generation: {
      const auto count = argument("--" + std::string(row.name), first, 1, "a count");
      if (!count) return finish(ExitStatus::usage);
      const auto from = argument("--seed", second, 0, "a number");
      if (!from) return finish(ExitStatus::usage);
      options.puzzles = *count;
      options.seed = *from;
      if (third != nullptr) {
        options.difficulty = sumgrid::parse_difficulty(third);
        if (!options.difficulty) {
          static_cast<void>(errors.write(
              sumgrid::usage_message("--difficulty: " + sumgrid::difficulty_problem(third))));
          return finish(ExitStatus::usage);
        }
      }
      break;
    }
  }
  StringInput input(std::string_view(text, size));
  return finish(row.answer(input, options, output, errors));
}

// The table of modes as data, for the module to make its functions from:
// {"modes": [{"name", "reads", "takes"}, ...] in kModes' order, "answers":
// the batch answers' names in BatchAnswer's order}. Reads is "puzzle",
// "lines" or "nothing"; takes is "nothing", "limit", "answer" or
// "generation", as sumgrid_run takes them. The pointer stays valid for the
// instance's life.
const char* sumgrid_modes() {
  static const std::string table = [] {
    constexpr std::array<std::string_view, 3> reads{"puzzle", "lines", "nothing"};
    constexpr std::array<std::string_view, 4> takes{"nothing", "limit", "answer", "generation"};
    sumgrid::Rendering rendering;
    auto& json = rendering.json();
    json.StartObject();
    json.Key("modes");
    json.StartArray();
    for (const sumgrid::ModeRow& row : sumgrid::kModes) {
      json.StartObject();
      json.Key("name");
      write_string(json, row.name);
      json.Key("reads");
      write_string(json, reads.at(static_cast<std::size_t>(row.reads)));
      json.Key("takes");
      write_string(json, takes.at(static_cast<std::size_t>(row.takes)));
      json.EndObject();
    }
    json.EndArray();
    json.Key("answers");
    json.StartArray();
    for (const std::string_view name : sumgrid::kBatchAnswerNames) write_string(json, name);
    json.EndArray();
    json.EndObject();
    return std::string(rendering.text());
  }();
  return table.c_str();
}

// The puzzle in `text`, read as the single-puzzle modes read it:
// {"targets":[10 integers],"cells":[16 integers]}, the cells row by row,
// 0 for an open cell. Bad input fails as those modes do with --json: their
// error object on standard output, their line on standard error.
int sumgrid_read(const char* text) {
  start();
  sumgrid::Grid grid;
  sumgrid::Targets targets{};
  if (!read_one(text, grid, targets, sumgrid::Format::json)) return finish(ExitStatus::failure);
  sumgrid::Rendering rendering;
  auto& json = rendering.json();
  json.StartObject();
  sumgrid::write_puzzle_fields(json, grid, targets);
  json.EndObject();
  static_cast<void>(output.write(rendering.text()));
  return finish(ExitStatus::success);
}

// The notes Fill notes writes, as data: sixteen masks in input order (row
// by row), bit v set for each value v an open cell may take by the rules
// last cell and bounds (bounded_candidates), 0 for a given cell; null when
// those rules find a line that cannot be met. Bad input fails as `--hint`
// does.
int sumgrid_candidates(const char* text) {
  start();
  sumgrid::Grid grid;
  sumgrid::Targets targets{};
  if (!read_one(text, grid, targets)) return finish(ExitStatus::failure);
  const auto found = sumgrid::bounded_candidates(grid, targets);
  sumgrid::Rendering rendering;
  auto& json = rendering.json();
  if (found) {
    json.StartArray();
    for (int position = 0; position < sumgrid::kEndPosition; ++position) {
      sumgrid::write_number(json, found->at(static_cast<std::size_t>(sumgrid::cell_at(position))));
    }
    json.EndArray();
  } else {
    json.Null();
  }
  static_cast<void>(output.write(rendering.text()));
  return finish(ExitStatus::success);
}

// Where the last mode call's texts are; the address never changes.
const SumgridAnswer* sumgrid_answer() { return &answer; }

// The board as JSON, from the grid's geometry: {"lines": [...], "cells":
// [...]}, the ten lines in input order, each {"name", "cells"} with its
// label and its cells from one end to the other, then the sixteen cells in
// input order (row by row), each {"name", "row", "column"}. Rows and columns
// count from 1. The page is laid out from it (page/fields.js). The text
// never changes and stays valid.
const char* sumgrid_board() {
  static const std::string board = [] {
    sumgrid::Rendering rendering;
    auto& json = rendering.json();
    json.StartObject();
    json.Key("lines");
    json.StartArray();
    for (int line = 0; line < sumgrid::kTargetCount; ++line) {
      json.StartObject();
      json.Key("name");
      write_string(json, sumgrid::line_label(line));
      json.Key("cells");
      json.StartArray();
      for (const int cell : sumgrid::line_cells(line)) sumgrid::write_cell(json, cell);
      json.EndArray();
      json.EndObject();
    }
    json.EndArray();
    json.Key("cells");
    json.StartArray();
    for (int position = 0; position < sumgrid::kEndPosition; ++position) {
      const int cell = sumgrid::cell_at(position);
      json.StartObject();
      json.Key("name");
      write_string(json, sumgrid::cell_name(cell));
      json.Key("row");
      sumgrid::write_number(json, sumgrid::row_of(cell) + 1);
      json.Key("column");
      sumgrid::write_number(json, sumgrid::column_of(cell) + 1);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    return std::string(rendering.text());
  }();
  return board.c_str();
}

// Whether `text` can be the `ordinal`-th number of a puzzle (1..26: the ten
// targets, then the cells row by row), read by the program's own rules. An
// empty target is a mistake; an empty cell is an open cell. Returns an empty
// string when it can, else what is wrong in plain words, without the field's
// name, which the page puts before it. The
// pointer stays valid until the next call of this function.
const char* sumgrid_field_error(int ordinal, const char* text) {
  field_message.clear();
  if (ordinal < 1 || ordinal > sumgrid::kInputNumbers) {
    field_message = "there is no input number " + std::to_string(ordinal);
    return field_message.c_str();
  }
  std::string_view number(text);
  while (!number.empty() && is_blank(number.front())) number.remove_prefix(1);
  while (!number.empty() && is_blank(number.back())) number.remove_suffix(1);
  if (number.empty()) {
    if (ordinal > 10) return field_message.c_str();
    field_message = "this is empty: type a number";
    return field_message.c_str();
  }
  for (const char c : number) {
    if (is_blank(c)) {
      field_message = "this holds more than one number: type one";
      return field_message.c_str();
    }
  }
  // The field's number among zeros, read as one line of a batch.
  std::string line;
  for (int n = 1; n <= sumgrid::kInputNumbers; ++n) {
    if (n > 1) line += ' ';
    if (n == ordinal) {
      line += number;
    } else {
      line += '0';
    }
  }
  StringInput input(line);
  sumgrid::Grid grid;
  sumgrid::Targets targets{};
  const sumgrid::LineOutcome outcome = sumgrid::read_puzzle_line(input, grid, targets);
  const auto* error = std::get_if<sumgrid::ReadError>(&outcome);
  if (error != nullptr && error->ordinal == ordinal) {
    // The page names the field itself: the message says only what is wrong.
    if (error->kind == sumgrid::ReadError::Kind::out_of_range) {
      field_message = error->found + " is outside the range -2147483648 to 2147483647";
    } else {
      field_message = error->found + " is not a whole number";
    }
  } else if (error != nullptr ||
             std::get<sumgrid::LineRead>(outcome) != sumgrid::LineRead::puzzle) {
    // Text the reader stopped inside of, such as "3#": not one number.
    field_message = "this is not a number";
  }
  return field_message.c_str();
}

// What is wrong with `text` as a whole number of at least `least`, as the
// program's message says it without the option's name: as --generate's
// count with `least` 1 ("'0' is less than 1"), as --seed with 0 ("'x' is not
// a number"); empty when nothing is. The pointer stays valid until the next
// call of this function.
const char* sumgrid_number_error(const char* text, int least) {
  number_message =
      sumgrid::whole_number_problem(text, least > 0 ? 1 : 0, least > 0 ? "a count" : "a number");
  return number_message.c_str();
}

}  // extern "C"
