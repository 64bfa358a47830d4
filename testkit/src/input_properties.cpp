/*
 * Feeds arbitrary bytes to the solver and gives back an empty string when every property holds, or
 * a sentence naming the first one that does not. The single-puzzle check judges a finished run by
 * its exit status, output and error text, then reads the same bytes again and holds the output to
 * the puzzle and to count_completions. The batch check runs the bytes twice, for completions and
 * for counts, and then walks the lines a third time in step with both lists of answers and with
 * the messages. Each reading needs its own stream buffer, since reading uses one up.
 */
#include "testkit/input_properties.hpp"

#include <cstdint>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include "modes.hpp"
#include "puzzle_io.hpp"
#include "sumgrid/count.hpp"
#include "testkit/string_sink.hpp"

namespace sumgrid::testing {
namespace {

// Reads "v | v | v | v | \n" four times into the grid's values; false when
// the text is not exactly that.
bool parse_grid(const std::string& text, Grid& grid) {
  // `at` is the first character not yet read; it moves past each " | " and each line break, so at
  // the end it must equal the size, or text follows the fourth row.
  std::size_t at = 0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const std::size_t bar = text.find(" | ", at);
      if (bar == std::string::npos || bar == at) return false;
      const std::string number = text.substr(at, bar - at);
      std::size_t used = 0;
      long long value = 0;
      try {
        value = std::stoll(number, &used);
      } catch (const std::exception&) {
        return false;
      }
      // The way back through to_string refuses what stoll lets pass: leading white space, a plus
      // sign, leading zeros. A row one number short gives the token "\n3", which stoll reads whole
      // as 3, and it is this comparison that turns it down.
      if (used != number.size() || std::to_string(value) != number) return false;
      grid.values[cell_index(r, c)] = static_cast<std::int32_t>(value);
      at = bar + 3;
    }
    if (at >= text.size() || text[at] != '\n') return false;
    ++at;
  }
  return at == text.size();
}

// Whether `text` is UTF-8 a person can read: each character either printable
// ASCII or a sequence of two to four bytes in its shortest form for a code
// point from U+00A0 up that is no surrogate and no more than U+10FFFF.
bool readable_utf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    if (lead >= 0x20 && lead < 0x7f) {
      ++k;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    // The lead byte's high bits give the length, its low bits the start of the code point. For
    // 0xC3 0xA9 the length is 2 and the code starts as 3; the second byte adds 0x29, so it ends as
    // (3 << 6) | 0x29 = 0xE9.
    if ((lead & 0xe0) == 0xc0) {
      length = 2;
      code = lead & 0x1fU;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 3;
      code = lead & 0x0fU;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 4;
      code = lead & 0x07U;
    } else {
      return false;
    }
    // Must come before the loop, which reads up to text[k + length - 1].
    if (k + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto c = static_cast<unsigned char>(text[k + i]);
      if ((c & 0xc0) != 0x80) return false;
      code = (code << 6) | (c & 0x3fU);
    }
    // The least code point that needs this many bytes; anything lower is an overlong form, as 0xC0
    // 0xAF, which decodes to 0x2F. The bound 0xa0 also refuses the control characters 0x80 to
    // 0x9F, whose two-byte form is well-formed.
    const std::uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < shortest || code < 0xa0 || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
      return false;
    }
    k += length;
  }
  return true;
}

}  // namespace

std::string check_input(std::string_view bytes) {
  std::stringbuf input{std::string(bytes)};
  const RunResult run = solve_input(input);

  if (run.exit_status == 1) {
    if (!run.output.empty()) return "output after bad input";
    if (run.error.rfind("sumgrid: input number ", 0) != 0 &&
        run.error.rfind("sumgrid: the input is UTF-16 text ", 0) != 0) {
      return "unexpected error: " + run.error;
    }
    // find gives the first line break, so this asks that the only one be the last character. The
    // text is not empty here, as one of the prefixes matched, so the subtraction cannot wrap.
    if (run.error.find('\n') != run.error.size() - 1) return "error is not one line: " + run.error;
    if (!readable_utf8(std::string_view(run.error).substr(0, run.error.size() - 1))) {
      return "unprintable error text: " + run.error;
    }
    return "";
  }
  if (run.exit_status != 0) return "exit status " + std::to_string(run.exit_status);
  if (!run.error.empty()) return "error text with status 0: " + run.error;

  std::stringbuf again{std::string(bytes)};
  Grid given;
  Targets targets{};
  if (read_puzzle(again, given, targets)) return "status 0 for input that does not read";
  // Silence with status 0 is the answer for a puzzle without a completion, so only the count can
  // tell whether it is right.
  if (run.output.empty()) {
    return count_completions(given, targets) != 0 ? "no output for a solvable puzzle" : "";
  }
  Grid solved;
  if (!parse_grid(run.output, solved)) return "malformed output: " + run.output;
  // The range 1..9 binds only the cells the solver filled; a given may lie outside it and must
  // come back as it went in.
  for (int i = 0; i < 16; ++i) {
    if (given.fixed[i] != 0 && solved.values[i] != given.values[i]) return "a given cell changed";
    if (given.fixed[i] == 0 && (solved.values[i] < 1 || solved.values[i] > 9)) {
      return "a filled cell outside 1..9";
    }
  }
  if (grid_is_solved(solved, targets) == 0) return "the output misses a target";
  if (count_completions(given, targets) == 0) return "a completion the count does not know";
  return "";
}

namespace {

// A batch answer line as the puzzle it fills in: 26 numbers, single spaces.
bool parse_puzzle_line(const std::string& line, Grid& grid, Targets& targets) {
  std::stringbuf in(line + "\n");
  if (!std::holds_alternative<LineRead>(read_puzzle_line(in, grid, targets))) return false;
  // Writing the puzzle out again and comparing holds the line to one exact form, so doubled spaces
  // or leading zeros fail even if the reader accepts them.
  return PuzzleLine(grid, targets).text() == line + "\n";
}

}  // namespace

std::string check_batch_input(std::string_view bytes) {
  std::stringbuf solve_in{std::string(bytes)};
  std::stringbuf count_in{std::string(bytes)};
  StringSink solutions;
  StringSink counted;
  StringSink solve_errors;
  StringSink count_errors;
  const ExitStatus solve_status =
      solve_batch(solve_in, BatchAnswer::first_completion, solutions, solve_errors);
  const ExitStatus count_status = solve_batch(count_in, BatchAnswer::count, counted, count_errors);
  // Which lines are puzzles, and which are bad, must not depend on the answer asked for. Status,
  // number of lines and messages are therefore compared first, and the walk below can use one
  // index for both lists.
  if (solve_status != count_status) return "the two batches end differently";
  const auto answers = solutions.lines();
  const auto counts = counted.lines();
  if (answers.size() != counts.size()) return "the two batches answer different numbers of lines";
  const auto messages = solve_errors.lines();
  if (messages != count_errors.lines()) return "the two batches report different errors";

  // The puzzle lines, read again one by one as the batch read them.
  std::stringbuf again{std::string(bytes)};
  // `answer` moves on for each line that is not skipped, `message` for bad lines only, while
  // `line` counts skipped lines too, as the numbers in the messages do.
  std::size_t answer = 0;
  std::size_t message = 0;
  for (std::uint64_t line = 1;; ++line) {
    Grid given;
    Targets targets{};
    const LineOutcome outcome = read_puzzle_line(again, given, targets, line == 1);
    if (const auto* read = std::get_if<LineRead>(&outcome)) {
      if (*read == LineRead::end) break;
      if (*read == LineRead::skipped) continue;
    }
    // The two lists have equal length by now, so this bound covers counts[answer] as well.
    if (answer >= answers.size()) return "a puzzle line without an answer";
    const std::string& text = answers[answer];
    const std::string& count = counts[answer];
    ++answer;
    if (std::holds_alternative<ReadError>(outcome)) {
      if (text != "error" || count != "error") return "a bad line not answered with error";
      const std::string prefix = "sumgrid: line " + std::to_string(line) + ": ";
      if (message >= messages.size() || messages[message].rfind(prefix, 0) != 0) {
        return "a bad line without its message";
      }
      ++message;
      // A UTF-16 file is one error: nothing after its first line is read.
      if (std::get<ReadError>(outcome).kind == ReadError::Kind::utf16) {
        if (line != 1) return "a UTF-16 mark found after the first line";
        if (answers.size() != 1) return "lines answered after a UTF-16 mark";
        break;
      }
      continue;
    }
    const std::uint64_t completions = count_completions(given, targets);
    if (count != std::to_string(completions)) return "a count that differs: " + count;
    if (text == "none") {
      if (completions != 0) return "none for a puzzle with a completion";
      continue;
    }
    Grid solved;
    Targets echoed{};
    if (!parse_puzzle_line(text, solved, echoed)) return "malformed answer line: " + text;
    if (echoed != targets) return "the answer changed the targets";
    for (int i = 0; i < 16; ++i) {
      if (given.fixed[i] != 0 && solved.values[i] != given.values[i]) return "a given cell changed";
      if (given.fixed[i] == 0 && (solved.values[i] < 1 || solved.values[i] > 9)) {
        return "a filled cell outside 1..9";
      }
    }
    if (grid_is_solved(solved, targets) == 0) return "an answer that misses a target";
    if (completions == 0) return "an answer the count does not know";
  }
  // The walk notices a missing answer or message; these two comparisons notice those left over.
  if (answer != answers.size()) return "more answers than puzzle lines";
  if (message != messages.size()) return "more messages than bad lines";
  if ((solve_status == ExitStatus::failure) != (message > 0)) return "the status does not match";
  return "";
}

}  // namespace sumgrid::testing
