// Each mode's text and its JSON are two renderings of one answer: for a table
// of puzzles (no completion, one, several, each grade, bad input) every mode
// is run both ways, the JSON parsed, and its fields held to what the text
// says, read here from the text itself (a grid's four rows of " | " numbers,
// a count's digits, an explanation's numbered lines, a batch line's 26
// numbers). Standard error and the exit status are the same both ways.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "jobs.hpp"
#include "mode_table.hpp"
#include "modes.hpp"
#include "puzzle_io.hpp"
#include "sumgrid/generator.hpp"
#include "support/co_process.hpp"
#include "support/named_cases.hpp"
#include "support/run_program.hpp"
#include "testkit/puzzles.hpp"
#include "testkit/string_sink.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using testing::StringSink;

// What one run leaves behind, kept whole so that a text run and a JSON run of the same input can
// be compared field by field.
struct Ran {
  std::string output;
  std::string errors;
  ExitStatus status;
};

// Runs a mode inside the test process, through its row of the mode table. `options` is a copy
// whose format is overwritten, so a test can pass the same options to its text run and its JSON
// run, and the sinks are new for each call.
Ran run(Mode mode, const std::string& input, Format format, ModeOptions options = {}) {
  options.format = format;
  std::stringbuf in(input);
  StringSink out;
  StringSink err;
  const ExitStatus status = mode_row(mode).answer(in, options, out, err);
  return {out.text(), err.text(), status};
}

// The text split at its line breaks (the last one ends it).
std::vector<std::string> lines_of(const std::string& text) {
  // An empty line in the middle is kept as an empty string, which the list test needs to tell one
  // grid from the next. Empty text gives no lines at all, not one empty line.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One JSON document per line of `text`, each ending in "\n" and compact.
std::vector<rapidjson::Document> documents(const std::string& text) {
  // EXPECT rather than ASSERT throughout, because GoogleTest's fatal assertions can only be used
  // in functions returning void. A line that fails to parse is still added, so the count of
  // documents stays the count of lines.
  EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
  std::vector<rapidjson::Document> parsed;
  for (const std::string& line : lines_of(text)) {
    rapidjson::Document document;
    document.Parse(line.c_str());
    EXPECT_FALSE(document.HasParseError()) << line;
    EXPECT_TRUE(document.IsObject()) << line;
    // Compact: written again without spaces, it is the same line.
    rapidjson::StringBuffer again;
    rapidjson::Writer<rapidjson::StringBuffer> writer(again);
    document.Accept(writer);
    // The writer adds no white space and keeps the fields in their order, so a line such as
    // {"line": 3} would come back as {"line":3} and differ. An escape spelled in another way than
    // RapidJSON's would show up here too.
    EXPECT_EQ(std::string(again.GetString(), again.GetSize()), line);
    // A RapidJSON Document can be moved but not copied.
    parsed.push_back(std::move(document));
  }
  return parsed;
}

rapidjson::Document one_document(const std::string& text) {
  std::vector<rapidjson::Document> parsed = documents(text);
  EXPECT_EQ(parsed.size(), 1U) << text;
  // The expectation above does not end the function, so front() needs this guard. The empty
  // Document returned is a JSON null, and at() then records a failure for the first field asked of
  // it.
  if (parsed.empty()) return {};
  return std::move(parsed.front());
}

// The field `name` of a JSON object; a missing field fails the test.
const rapidjson::Value& at(const rapidjson::Value& object, const char* name) {
  // Static, because a reference to it is returned. It is a JSON null, so in a nested at(at(x,
  // "error"), "message") a missing outer field is reported and the inner call reports in its turn
  // that it was given no object.
  static const rapidjson::Value missing;
  if (!object.IsObject()) {
    ADD_FAILURE() << "not an object, for field " << name;
    return missing;
  }
  // FindMember answers a missing name with MemberEnd(), where operator[] would assert; that way
  // the failure names the field.
  const auto member = object.FindMember(name);
  if (member == object.MemberEnd()) {
    ADD_FAILURE() << "no field " << name;
    return missing;
  }
  return member->value;
}

// The value must be an array of numbers that fit an int, since RapidJSON's GetArray and GetInt
// assert the type rather than report it. Callers check for null first where a field may be null.
std::vector<int> ints(const rapidjson::Value& array) {
  std::vector<int> values;
  for (const auto& v : array.GetArray()) values.push_back(v.GetInt());
  return values;
}

// The length is passed along so that a string holding a NUL character is not cut at it.
std::string str(const rapidjson::Value& value) {
  return {value.GetString(), value.GetStringLength()};
}

// The numbers of "8 | 1 | 6 | 3 | " rows, as the text writes a grid.
std::vector<int> grid_numbers(const std::vector<std::string>& rows) {
  std::vector<int> numbers;
  for (const std::string& row : rows) {
    std::istringstream in(row);
    int value = 0;
    std::string bar;
    // Takes a number and its bar together: the row "8 | 1 | 6 | 3 | " gives four pairs. A number
    // with no bar after it ends the loop without being kept, so the result is too short to equal a
    // full grid.
    while (in >> value >> bar) {
      EXPECT_EQ(bar, "|") << row;
      numbers.push_back(value);
    }
  }
  return numbers;
}

std::vector<int> whole_numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<int> numbers;
  // Line breaks are white space to >>, so a puzzle spread over several lines reads like one on a
  // single line. Reading ends without complaint at the first token that is no number, so callers
  // that need 26 must check the size.
  for (int value = 0; in >> value;) numbers.push_back(value);
  return numbers;
}

// "row R, column C" of a {"row","column"} object.
std::string cell_words(const rapidjson::Value& cell) {
  return "row " + std::to_string(at(cell, "row").GetInt()) + ", column " +
         std::to_string(at(cell, "column").GetInt());
}

// A puzzle's given value at (row, column), both from 1, from its 26 numbers.
int given_at(const std::string& puzzle, int row, int column) {
  // The ten targets come first, then the cells row by row. For row 2, column 1 the index is 10 + 4
  // + 0 = 14, which in kWorked is the 3 that opens the second row. An open cell gives 0.
  return whole_numbers(puzzle).at(static_cast<std::size_t>(10 + ((row - 1) * 4) + column - 1));
}

std::string one_line(const Grid& grid, const Targets& targets) {
  // The text ends in its line break, so such lines can be strung together as a batch's input. The
  // string is made while the temporary PuzzleLine still exists.
  return std::string(PuzzleLine(grid, targets).text());
}

// A puzzle of `level` from the generator, as a batch line.
std::string generated(Difficulty level) {
  // A set seed for each call, so a case does not depend on which levels were generated before it.
  Random random(41);
  Grid grid;
  Targets targets{};
  EXPECT_TRUE(generate_puzzle(random, level, grid, targets));
  return one_line(grid, targets);
}

// One row of the table below. `puzzle` is written as a user would type it: ten targets, then
// sixteen cells with 0 for an open one, on one line or several.
struct PuzzleCase {
  const char* name;
  std::string puzzle;
};

// The targets are four column sums, two diagonals and four row sums. With the cells of kSolved,
// column 1 is 8 + 3 + 4 + 1 = 16, the diagonal from the top left is 8 + 5 + 2 + 9 = 24, the other
// is 3 + 7 + 9 + 1 = 20, and row 1 is 8 + 1 + 6 + 3 = 18.
const std::string kWorked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9\n";
// The targets and givens of kWorked with the open cells filled in. It is also the completion that
// the co-process test expects a batch to give for kWorked.
const std::string kSolved = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\n";

class Renderings : public ::testing::TestWithParam<PuzzleCase> {};

TEST_P(Renderings, SolveCountAndGradeSayWhatTheTextSays) {
  const std::string& puzzle = GetParam().puzzle;
  const Ran solve_text = run(Mode::solve, puzzle, Format::text);
  const Ran solve_json = run(Mode::solve, puzzle, Format::json);
  EXPECT_EQ(solve_json.errors, solve_text.errors);
  EXPECT_EQ(solve_json.status, solve_text.status);
  const rapidjson::Document solved = one_document(solve_json.output);
  // The text of an unsolvable puzzle is empty, but its JSON is still one document, with a null in
  // place of the sixteen numbers.
  if (solve_text.output.empty()) {
    EXPECT_TRUE(at(solved, "completion").IsNull());
  } else {
    EXPECT_EQ(ints(at(solved, "completion")), grid_numbers(lines_of(solve_text.output)));
  }

  const Ran count_text = run(Mode::count, puzzle, Format::text);
  const rapidjson::Document counted = one_document(run(Mode::count, puzzle, Format::json).output);
  EXPECT_EQ(std::to_string(at(counted, "completions").GetUint64()) + "\n", count_text.output);
  // Ties two modes together: a count of zero and a null completion must occur for the same
  // puzzles.
  EXPECT_EQ(at(counted, "completions").GetUint64() == 0, at(solved, "completion").IsNull());

  const Ran grade_text = run(Mode::grade, puzzle, Format::text);
  const rapidjson::Document graded = one_document(run(Mode::grade, puzzle, Format::json).output);
  EXPECT_EQ(str(at(graded, "grade")) + "\n", grade_text.output);
}

TEST_P(Renderings, AllListsTheTextsGridsInOrder) {
  ModeOptions options;
  // Keeps the listing short for puzzles with many completions. Both runs get the same limit, so
  // they stop at the same grid.
  options.limit = 3;
  const Ran text = run(Mode::list, GetParam().puzzle, Format::text, options);
  const Ran json = run(Mode::list, GetParam().puzzle, Format::json, options);
  // The text's grids, an empty line between two.
  std::vector<std::vector<std::string>> grids(1);
  // The list starts with one empty grid for the first rows to go into, and each empty line opens
  // the next.
  for (const std::string& line : lines_of(text.output)) {
    if (line.empty()) {
      grids.emplace_back();
    } else {
      grids.back().push_back(line);
    }
  }
  // Without output, that first grid would stand for a completion nobody listed; once it is
  // removed, zero grids match zero documents.
  if (text.output.empty()) grids.clear();
  const std::vector<rapidjson::Document> listed = documents(json.output);
  // Fatal, because the loop uses one index for both lists.
  ASSERT_EQ(listed.size(), grids.size());
  for (std::size_t k = 0; k < listed.size(); ++k) {
    EXPECT_EQ(at(listed[k], "number").GetUint64(), k + 1);
    EXPECT_EQ(ints(at(listed[k], "completion")), grid_numbers(grids[k]));
  }
}

// Every step of a JSON explanation or hint: its fields agree with its own
// sentence.
void expect_step_agrees(const rapidjson::Value& step, int number) {
  // A fatal assertion in this helper leaves only the helper, so the calling test goes on to its
  // next step after a failure.
  EXPECT_EQ(at(step, "number").GetInt(), number);
  const std::string text = str(at(step, "text"));
  EXPECT_NE(text.find(str(at(step, "line"))), std::string::npos) << text;
  const std::string rule = str(at(step, "rule"));
  // The sentence names its rule in brackets, either alone at the very end or followed by a colon
  // and details.
  EXPECT_TRUE(text.ends_with("(" + rule + ")") || text.find("(" + rule + ": ") != std::string::npos)
      << text;
  ASSERT_EQ(at(step, "cells").Size(), 4U);
  // A null cell belongs to a line whose four cells are all given. Nothing is placed in such a
  // step, so the checks on the cell and its values do not apply.
  if (at(step, "cell").IsNull()) {
    EXPECT_NE(text.find("are all given"), std::string::npos) << text;
    return;
  }
  const std::string cell = cell_words(at(step, "cell"));
  EXPECT_NE(text.find(cell), std::string::npos) << text;
  const std::vector<int> values = ints(at(step, "values"));
  // Has to be settled before the check that the cell lies on the step's line: in a trial the line
  // is where the contradiction would appear, and the cell tried may be elsewhere.
  if (rule == "one trial") {
    // Its line is the one that a trial value would leave without a value.
    ASSERT_EQ(values.size(), 1U) << text;
    EXPECT_TRUE(text.ends_with(": it is " + std::to_string(values[0]) + " (one trial)")) << text;
    return;
  }
  bool on_its_line = false;
  // Cells are compared through their words, "row R, column C", which depend on the two numbers
  // alone and not on the order of fields or on any others in the object.
  for (const auto& other : at(step, "cells").GetArray()) on_its_line |= cell_words(other) == cell;
  EXPECT_TRUE(on_its_line) << text;
  // One value is stated outright and no value is a dead end. With two or more the step only
  // narrows the cell, and nothing further is asked of its sentence here.
  if (values.size() == 1) {
    EXPECT_NE(text.find(cell + " is " + std::to_string(values[0])), std::string::npos) << text;
  } else if (values.empty()) {
    EXPECT_NE(text.find("nothing fits"), std::string::npos) << text;
  }
}

TEST_P(Renderings, ExplainHasTheTextsStepsCompletionAndGrade) {
  const std::string& puzzle = GetParam().puzzle;
  const Ran text = run(Mode::explain, puzzle, Format::text);
  const Ran json = run(Mode::explain, puzzle, Format::json);
  EXPECT_EQ(json.errors, text.errors);
  const rapidjson::Document explained = one_document(json.output);
  std::vector<std::string> lines = lines_of(text.output);
  ASSERT_FALSE(lines.empty());
  // The grade is the last line whatever the outcome. Once it is taken off, the lines are the
  // numbered steps followed by what `rest` holds.
  EXPECT_EQ(lines.back(), "grade: " + str(at(explained, "grade")));
  lines.pop_back();
  const auto& steps = at(explained, "steps");
  // Guards both lines[k] in the loop and the iterator `lines.begin() + steps.Size()` after it.
  ASSERT_GE(lines.size(), steps.Size());
  for (rapidjson::SizeType k = 0; k < steps.Size(); ++k) {
    const std::string numbered = std::to_string(k + 1) + ". ";
    // The number stands only in front of the text's line: "2. " is cut from the second line, and
    // what remains must be the step's own sentence, character for character.
    ASSERT_TRUE(lines[k].starts_with(numbered)) << lines[k];
    EXPECT_EQ(lines[k].substr(numbered.size()), str(at(steps[k], "text")));
    expect_step_agrees(steps[k], static_cast<int>(k) + 1);
  }
  // Three endings are possible: the four rows of a completion, a single sentence saying why there
  // is none, or nothing.
  const std::vector<std::string> rest(lines.begin() + steps.Size(), lines.end());
  if (!at(explained, "completion").IsNull()) {
    EXPECT_TRUE(at(explained, "text").IsNull());
    EXPECT_EQ(ints(at(explained, "completion")), grid_numbers(rest));
    // The one completion the solver finds too.
    const rapidjson::Document solved = one_document(run(Mode::solve, puzzle, Format::json).output);
    EXPECT_EQ(ints(at(explained, "completion")), ints(at(solved, "completion")));
  } else if (!at(explained, "text").IsNull()) {
    EXPECT_EQ(rest, std::vector<std::string>{str(at(explained, "text"))});
  } else {
    EXPECT_TRUE(rest.empty());
  }
}

TEST_P(Renderings, HintsFieldsAreInItsSentence) {
  const std::string& puzzle = GetParam().puzzle;
  const Ran text = run(Mode::hint, puzzle, Format::text);
  const rapidjson::Document hint = one_document(run(Mode::hint, puzzle, Format::json).output);
  EXPECT_EQ(str(at(hint, "text")) + "\n", text.output);
  const std::string sentence = str(at(hint, "text"));
  const std::string kind = str(at(hint, "kind"));
  const auto& steps = at(hint, "steps");
  for (rapidjson::SizeType k = 0; k < steps.Size(); ++k) {
    expect_step_agrees(steps[k], static_cast<int>(k) + 1);
    // Steps that only narrow are not in the sentence.
    if (kind != "narrows") {
      // For the other kinds each step must be found word for word in the hint, so rewording a step
      // in one place only fails here.
      EXPECT_NE(sentence.find(str(at(steps[k], "text"))), std::string::npos) << sentence;
    }
  }
  EXPECT_EQ(kind == "value", !at(hint, "placed").IsNull());
  // Says that givens in the way are listed only for kind "none". For that kind both sides are true
  // whatever the list holds, so an empty list is allowed; for another kind the left side is true
  // just when the list has entries, and the right side is false.
  EXPECT_EQ(kind == "none" || !at(hint, "in_the_way").Empty(), kind == "none") << sentence;
  if (kind == "value") {
    ASSERT_GT(steps.Size(), 0U);
    std::string joined;
    for (const auto& step : steps.GetArray())
      joined += (joined.empty() ? "" : "; then ") + str(at(step, "text"));
    // The steps must make up the whole sentence, in order and with nothing between them but ";
    // then ".
    EXPECT_EQ(joined, sentence);
    const auto& placed = at(hint, "placed");
    EXPECT_NE(
        sentence.rfind(cell_words(placed) + " is " + std::to_string(at(placed, "value").GetInt())),
        std::string::npos)
        << sentence;
  } else if (kind == "none") {
    EXPECT_TRUE(sentence.starts_with("the targets allow no completion") ||
                sentence.starts_with("the values given allow no completion"))
        << sentence;
    EXPECT_LE(steps.Size(), 1U);
    // `given` must be the number the puzzle itself has in that cell, while `value` is the one the
    // sentence says the cell has once that given is taken away. Mixing the two up fails one of the
    // two checks.
    for (const auto& given : at(hint, "in_the_way").GetArray()) {
      EXPECT_EQ(at(given, "given").GetInt(),
                given_at(puzzle, at(given, "row").GetInt(), at(given, "column").GetInt()));
      EXPECT_NE(sentence.find("without the " + std::to_string(at(given, "given").GetInt()) +
                              " in " + cell_words(given) + ", which is " +
                              std::to_string(at(given, "value").GetInt()) + " there"),
                std::string::npos)
          << sentence;
    }
  } else if (kind == "filled") {
    EXPECT_EQ(sentence, "nothing left: every cell is filled");
  } else if (kind == "misses") {
    EXPECT_TRUE(sentence.starts_with("every cell is filled, but ")) << sentence;
  } else {
    // The last branch also catches a kind unknown to this test, so a new kind needs a branch of
    // its own above.
    EXPECT_EQ(kind, "narrows");
    EXPECT_TRUE(sentence.starts_with("no step") || sentence.starts_with("no value follows"))
        << sentence;
  }
}

TEST_P(Renderings, SpareAndSuggestSayWhatTheTextSays) {
  const std::string& puzzle = GetParam().puzzle;
  // The count is the yardstick for both modes below: which of their two forms is right depends on
  // whether it is 0, 1 or more.
  const rapidjson::Document count = one_document(run(Mode::count, puzzle, Format::json).output);
  const std::uint64_t completions = at(count, "completions").GetUint64();
  const std::string in_words = completions == 0   ? "no completion"
                               : completions == 1 ? "one completion"
                                                  : std::to_string(completions) + " completions";

  const Ran spare_text = run(Mode::spare, puzzle, Format::text);
  const rapidjson::Document spare = one_document(run(Mode::spare, puzzle, Format::json).output);
  EXPECT_EQ(at(spare, "completions").GetUint64(), completions);
  const std::vector<std::string> lines = lines_of(spare_text.output);
  // A given is spare when the puzzle keeps its one completion without it, so the question has no
  // meaning for a puzzle with none or several. The answer is then a single sentence and an empty
  // list.
  if (completions != 1) {
    EXPECT_EQ(lines, std::vector<std::string>{"no spare givens: the puzzle has " + in_words});
    EXPECT_TRUE(at(spare, "spare").Empty());
    EXPECT_EQ(str(at(spare, "text")), lines[0]);
  } else {
    EXPECT_TRUE(at(spare, "text").IsNull());
    ASSERT_EQ(lines.size(), at(spare, "spare").Size());
    // The grade is null exactly when no given is spare. The loop reads it as a string, and with an
    // empty list the loop never runs.
    EXPECT_EQ(at(spare, "grade").IsNull(), lines.empty());
    const rapidjson::Document graded = one_document(run(Mode::grade, puzzle, Format::json).output);
    for (rapidjson::SizeType k = 0; k < lines.size(); ++k) {
      const auto& given = at(spare, "spare")[k];
      EXPECT_EQ(at(given, "value").GetInt(),
                given_at(puzzle, at(given, "row").GetInt(), at(given, "column").GetInt()));
      EXPECT_EQ(str(at(spare, "grade")), str(at(graded, "grade")));
      const std::string without = str(at(given, "grade"));
      EXPECT_EQ(str(at(given, "text")), lines[k]);
      // Each line is built again from the fields. The wording turns on whether the grade without
      // the given equals the puzzle's own: "stays" when it does, "goes from ... to ..." when it
      // does not.
      EXPECT_EQ(lines[k],
                cell_words(given) +
                    (without == str(at(spare, "grade"))
                         ? ": the grade stays " + without
                         : ": the grade goes from " + str(at(spare, "grade")) + " to " + without));
    }
  }

  const Ran suggest_text = run(Mode::suggest, puzzle, Format::text);
  const rapidjson::Document suggest = one_document(run(Mode::suggest, puzzle, Format::json).output);
  EXPECT_EQ(str(at(suggest, "text")) + "\n", suggest_text.output);
  // A suggestion is made only when there is more than one completion to choose between. With none
  // or one the field is null, and the sentence gives the count in words.
  if (at(suggest, "given").IsNull()) {
    EXPECT_LE(completions, 1U);
    EXPECT_EQ(at(suggest, "completions").GetUint64(), completions);
    EXPECT_EQ(suggest_text.output, "nothing to suggest: the puzzle has " + in_words + "\n");
  } else {
    EXPECT_GT(completions, 1U);
    const auto& given = at(suggest, "given");
    // given_at reads 0 for an open cell, so this checks that the suggestion does not name a cell
    // already filled.
    EXPECT_EQ(given_at(puzzle, at(given, "row").GetInt(), at(given, "column").GetInt()), 0);
    EXPECT_EQ(suggest_text.output,
              cell_words(given) + " is " + std::to_string(at(given, "value").GetInt()) + "\n");
  }
}

// The unsolvable cases fail in different ways. In totals_disagree, sums of 4 leave only ones, so
// no diagonal can make 5. In a_given_row_misses the first row adds up to 19 against 18. In
// corners_miss the targets settle the corners: rows 1 and 4 plus both diagonals, less columns 2
// and 3, count each corner twice, so they must make (18 + 19 + 24 + 20 - 19 - 20) / 2 = 21, and
// the givens make 8 + 3 + 1 + 8 = 20.
INSTANTIATE_TEST_SUITE_P(
    Puzzles, Renderings,
    ::testing::Values(
        PuzzleCase{"several", kWorked},
        PuzzleCase{"four_completions", testing::puzzle_text(testing::kFourCompletions)},
        PuzzleCase{"filled", kSolved},
        PuzzleCase{"filled_missing_row_4",
                   "16 19 20 20 24 20 18 17 21 20 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9\n"},
        PuzzleCase{"totals_disagree", "4 4 4 4 4 5 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"},
        PuzzleCase{"a_given_row_misses",
                   "16 19 20 20 24 20 18 17 21 19 8 1 6 4 3 5 7 2 4 9 2 6 1 4 5 0\n"},
        PuzzleCase{"a_given_in_the_way",
                   "11 24 16 28 20 17 15 22 24 18 0 4 9 0 4 6 4 0 3 0 0 0 1 0 0 8\n"},
        PuzzleCase{"corners_miss",
                   "16 19 20 20 24 20 18 17 21 19 8 0 0 3 0 0 0 0 0 0 0 0 1 0 0 8\n"},
        PuzzleCase{"nines_medium",
                   "21 24 19 14 27 17 21 18 25 14\n0 0 1 2\n0 0 5 6\n7 8 9 1\n2 3 4 5\n"},
        PuzzleCase{"easy", generated(Difficulty::easy)},
        PuzzleCase{"medium", generated(Difficulty::medium)},
        PuzzleCase{"hard", generated(Difficulty::hard)},
        PuzzleCase{"expert", generated(Difficulty::expert)}),
    testing::case_name);

// Each single-puzzle mode on bad input: the message on standard error as
// ever, and one error document saying the same.
TEST(RenderingsOfBadInput, TheErrorDocumentSaysWhatTheMessageSays) {
  struct Bad {
    std::string input;
    const char* kind;
    // Counts the input's numbers from 1, over all its lines. When the input ends early it is the
    // first number not there: after "16 19" that is 3.
    int position;
    std::uint64_t line;  // 0: none, the input having ended
  };
  for (const Bad& bad :
       {Bad{"16 19 x 20\n", "not_an_integer", 3, 1}, Bad{"16 19\n", "end_of_input", 3, 0},
        Bad{"1 2 3 4 5 6 7 8 9 10 11 12 3000000000\n", "out_of_range", 13, 1},
        // Line breaks in blank lines and after comments count; a long token
        // is cut short in the message but still found on its own line.
        Bad{"# a puzzle\n16 19\n\n20 20 # the columns\n24 20\r\n 18 17 21 five\n", "not_an_integer",
            10, 6},
        Bad{"16 19 20 20\n24\n" + std::string(200, '7') + "\n", "out_of_range", 6, 3}}) {
    for (const ModeRow& row : kModes) {
      // Only modes that read a single puzzle have this form of error; a batch reports by line and
      // is tested further down.
      if (row.reads != Reads::puzzle) continue;
      const Ran text = run(row.mode, bad.input, Format::text);
      const Ran json = run(row.mode, bad.input, Format::json);
      // In text format the output stays empty on bad input. In JSON the error document goes to the
      // output, and the message is written to standard error all the same.
      EXPECT_EQ(text.output, "");
      EXPECT_EQ(json.errors, text.errors);
      EXPECT_EQ(json.status, ExitStatus::failure);
      EXPECT_EQ(text.status, ExitStatus::failure);
      const rapidjson::Document document = one_document(json.output);
      const auto& error = at(document, "error");
      EXPECT_EQ("sumgrid: " + str(at(error, "message")) + "\n", text.errors);
      EXPECT_EQ(str(at(error, "kind")), bad.kind);
      EXPECT_EQ(at(error, "position").GetInt(), bad.position);
      const std::string message = str(at(error, "message"));
      EXPECT_TRUE(message.starts_with("input number " + std::to_string(bad.position) + " (" +
                                      str(at(error, "place")) + "): "))
          << message;
      if (!at(error, "found").IsNull()) {
        // Compared as the document gives it, so a token of 200 digits must be shortened there in
        // the way the message shortens it.
        EXPECT_NE(message.find(str(at(error, "found"))), std::string::npos);
      }
      if (bad.line == 0) {
        EXPECT_TRUE(at(error, "line").IsNull());
      } else {
        EXPECT_EQ(at(error, "line").GetUint64(), bad.line) << bad.input;
      }
    }
  }
}

// A FILE with a second puzzle after its first: the error names the line.
TEST(RenderingsOfBadInput, AFilesTextAfterItsPuzzleNamesItsLine) {
  std::stringbuf file(kWorked + "\n# the next one\n" + kSolved);
  StringSink out;
  StringSink err;
  EXPECT_FALSE(read_puzzle_file(file, out, err, Format::json));
  const rapidjson::Document document = one_document(out.text());
  const auto& error = at(document, "error");
  EXPECT_EQ(str(at(error, "kind")), "after_puzzle");
  EXPECT_EQ(at(error, "line").GetUint64(), 4U);
  EXPECT_EQ(at(error, "position").GetInt(), 27);
  EXPECT_TRUE(at(error, "place").IsNull());
  EXPECT_EQ("sumgrid: " + str(at(error, "message")) + "\n", err.text());
}

// A batch's lines, blank and comment lines among them, with bad ones in the
// middle: one document per answered line, in order, numbered as the input's
// lines are, and the lines after a bad one answered.
const std::string kBatch = "# a book\n" + kWorked + "\n" + "16 19 20 x\n" + kSolved +
                           "4 4 4 4 4 5 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n" +
                           "  # indented comment\n" + "1 2 3\n" + kWorked;

TEST(BatchRenderings, OneDocumentPerAnsweredLineWithItsLineNumber) {
  // The input's own lines that hold something other than a comment.
  std::vector<std::uint64_t> answered;
  std::vector<std::string> input_lines = lines_of(kBatch);
  for (std::size_t k = 0; k < input_lines.size(); ++k) {
    const std::string& line = input_lines[k];
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] != '#') answered.push_back(k + 1);
  }
  for (const BatchAnswer answer :
       {BatchAnswer::first_completion, BatchAnswer::count, BatchAnswer::grade}) {
    ModeOptions options;
    options.answer = answer;
    const Ran text = run(Mode::batch, kBatch, Format::text, options);
    const Ran json = run(Mode::batch, kBatch, Format::json, options);
    // One bad line is enough for a failing status, even though the lines around it are answered.
    EXPECT_EQ(json.status, ExitStatus::failure);
    EXPECT_EQ(text.status, ExitStatus::failure);
    EXPECT_EQ(json.errors, text.errors);
    const std::vector<std::string> lines = lines_of(text.output);
    const std::vector<rapidjson::Document> parsed = documents(json.output);
    ASSERT_EQ(parsed.size(), answered.size());
    ASSERT_EQ(lines.size(), answered.size());
    const std::vector<std::string> messages = lines_of(text.errors);
    // Moves on only at bad lines, so the messages are matched with the "error" answers in order;
    // the check after the loop finds any message left over.
    std::size_t message = 0;
    for (std::size_t k = 0; k < parsed.size(); ++k) {
      const auto& document = parsed[k];
      EXPECT_EQ(at(document, "line").GetUint64(), answered[k]);
      if (lines[k] == "error") {
        ASSERT_TRUE(document.HasMember("error")) << lines[k];
        const auto& error = at(document, "error");
        EXPECT_EQ(at(error, "line").GetUint64(), answered[k]);
        ASSERT_LT(message, messages.size());
        EXPECT_EQ(messages[message++], "sumgrid: line " + std::to_string(answered[k]) + ": " +
                                           str(at(error, "message")));
      } else if (answer == BatchAnswer::count) {
        EXPECT_EQ(std::to_string(at(document, "completions").GetUint64()), lines[k]);
      } else if (answer == BatchAnswer::grade) {
        EXPECT_EQ(str(at(document, "grade")), lines[k]);
      } else if (lines[k] == "none") {
        EXPECT_TRUE(at(document, "completion").IsNull());
      } else {
        // A batch's text repeats the ten targets before the cells while its JSON holds the cells
        // alone, so the comparison starts at the eleventh number.
        const std::vector<int> numbers = whole_numbers(lines[k]);
        ASSERT_EQ(numbers.size(), 26U);
        EXPECT_EQ(ints(at(document, "completion")),
                  std::vector<int>(numbers.begin() + 10, numbers.end()));
      }
    }
    EXPECT_EQ(message, messages.size());
  }
}

TEST(BatchRenderings, OverThreadsTheSameBytesAsOnOne) {
  std::string input;
  Random random(5);
  for (int k = 0; k < 3000; ++k) {
    Grid grid;
    Targets targets{};
    generate_puzzle(random, grid, targets);
    // The lines at k = 3, 1000, 1997 and 2994 are bad, so errors fall both near the start and deep
    // in the input, where a thread's work could be put back in the wrong order.
    input += k % 997 == 3 ? "1 2 oops\n" : one_line(grid, targets);
  }
  for (const BatchAnswer answer : {BatchAnswer::first_completion, BatchAnswer::grade}) {
    ModeOptions options;
    options.answer = answer;
    const Ran one = run(Mode::batch, input, Format::json, options);
    std::stringbuf in(input);
    StringSink out;
    StringSink err;
    // Three threads must give what the single run gave, in the output and in the messages alike; a
    // line answered out of turn would change the bytes.
    ParallelBatch batch(3, answer, out, err, Format::json);
    EXPECT_EQ(batch.run(in), one.status);
    EXPECT_EQ(out.text(), one.output);
    EXPECT_EQ(err.text(), one.errors);
  }
}

TEST(GenerateRenderings, TheHeaderAndEachPuzzleAreTheTextsLines) {
  // Once without a difficulty, where the header's field is null, and once with one.
  for (const std::optional<Difficulty> difficulty :
       {std::optional<Difficulty>(), std::optional(Difficulty::hard)}) {
    ModeOptions options;
    options.puzzles = 4;
    options.seed = 12;
    options.difficulty = difficulty;
    const Ran text = run(Mode::generate, "", Format::text, options);
    const Ran json = run(Mode::generate, "", Format::json, options);
    const std::vector<std::string> lines = lines_of(text.output);
    const std::vector<rapidjson::Document> parsed = documents(json.output);
    // A header and four puzzles.
    ASSERT_EQ(lines.size(), 5U);
    ASSERT_EQ(parsed.size(), 5U);
    const auto& header = parsed[0];
    // Puts the command line together again from the header's fields; the difficulty is added only
    // when one was asked for, as the text's comment line does it.
    std::string asked = "# sumgrid --generate " +
                        std::to_string(at(header, "generate").GetUint64()) + " --seed " +
                        std::to_string(at(header, "seed").GetUint64());
    if (!at(header, "difficulty").IsNull())
      asked += " --difficulty " + str(at(header, "difficulty"));
    EXPECT_EQ(lines[0], asked);
    EXPECT_TRUE(at(header, "symmetry").IsNull());
    EXPECT_TRUE(at(header, "givens").IsNull());
    for (std::size_t k = 1; k < parsed.size(); ++k) {
      // Document 0 is the header, so the index of a puzzle is its number, counted from 1. The seed
      // is that of the whole run and the same for each.
      EXPECT_EQ(at(parsed[k], "number").GetUint64(), k);
      EXPECT_EQ(at(parsed[k], "seed").GetUint64(), 12U);
      std::vector<int> numbers = ints(at(parsed[k], "targets"));
      const std::vector<int> cells = ints(at(parsed[k], "cells"));
      // Targets followed by cells give the 26 numbers in the order of the text's line.
      numbers.insert(numbers.end(), cells.begin(), cells.end());
      EXPECT_EQ(numbers, whole_numbers(lines[k]));
    }
    // Over threads, the same bytes.
    StringSink out;
    StringSink err;
    EXPECT_EQ(generate_in_parallel(2, 4, 12, difficulty, out, err, {}, Format::json),
              ExitStatus::success);
    EXPECT_EQ(out.text(), json.output);
  }
}

TEST(GenerateRenderings, APuzzleNotFoundIsAnErrorAfterThoseMade) {
  // A half turn of a four by four grid leaves no cell where it was, so the cells fall into eight
  // pairs, a pair is given or open as a whole, and the number of givens is even. Asking for 3 can
  // therefore never succeed, whatever the seed.
  Shape odd;
  odd.symmetry = Symmetry::rotate;
  odd.givens = 3;  // a half turn pairs the givens
  ModeOptions options;
  options.puzzles = 2;
  options.seed = 1;
  options.shape = odd;
  const Ran text = run(Mode::generate, "", Format::text, options);
  const Ran json = run(Mode::generate, "", Format::json, options);
  EXPECT_EQ(text.status, ExitStatus::not_found);
  EXPECT_EQ(json.status, ExitStatus::not_found);
  // The first puzzle already fails, so no header or puzzle comes before the error, and the JSON
  // output is the error document alone.
  EXPECT_EQ(text.output, "");
  EXPECT_EQ(json.errors, text.errors);
  const rapidjson::Document document = one_document(json.output);
  const auto& error = at(document, "error");
  EXPECT_EQ(str(at(error, "kind")), "not_found");
  EXPECT_EQ("sumgrid: " + str(at(error, "message")) + "\n", text.errors);
  for (const char* field : {"position", "place", "found", "line"})
    EXPECT_TRUE(at(error, field).IsNull()) << field;
  StringSink out;
  StringSink err;
  EXPECT_EQ(generate_in_parallel(2, 2, 1, std::nullopt, out, err, odd, Format::json),
            ExitStatus::not_found);
  EXPECT_EQ(out.text(), json.output);
}

// The program run as a shell runs it, its line breaks as on Unix (a Windows
// build writes text with CR LF, JSON as much as the rest).
testing::ProgramRun run_program(const std::string& input, const std::string& arguments) {
  testing::ProgramRun run = testing::run_sumgrid(input, arguments);
  for (std::string* text : {&run.output, &run.error}) {
    std::string plain;
    for (std::size_t k = 0; k < text->size(); ++k) {
      // Drops a carriage return only where a line feed follows at once, so one anywhere else still
      // shows up as a difference.
      if ((*text)[k] != '\r' || k + 1 >= text->size() || (*text)[k + 1] != '\n')
        plain += (*text)[k];
    }
    *text = plain;
  }
  return run;
}

// The program: --json goes with a FILE and every option; --jobs gives the
// same bytes; usage errors are as ever.
TEST(JsonProgram, JobsGiveTheBytesOfOneThread) {
  const testing::ProgramRun generated = run_program("", "--generate 300 --seed 9");
  ASSERT_EQ(generated.exit_status, 0);
  // The generator's text serves as the batch's input: its header starts with # and is skipped like
  // any comment. The line added at the end is bad, which is why the runs below end with status 1.
  const std::string input = generated.output + "1 2 3\n";
  for (const char* asked : {"--batch --json", "--batch --grade --json"}) {
    const testing::ProgramRun one = run_program(input, std::string(asked) + " --jobs 1");
    const testing::ProgramRun two = run_program(input, std::string(asked) + " --jobs 2");
    EXPECT_EQ(one.exit_status, 1);
    EXPECT_EQ(two.exit_status, one.exit_status);
    EXPECT_EQ(two.output, one.output);
    EXPECT_EQ(two.error, one.error);
    // 300 puzzles and the bad line.
    EXPECT_EQ(documents(one.output).size(), 301U);  // every line but the comment
  }
  const testing::ProgramRun one = run_program("", "--generate 50 --seed 4 --json --jobs 1");
  const testing::ProgramRun two = run_program("", "--generate 50 --seed 4 --json -j 2");
  EXPECT_EQ(two.output, one.output);
  // The header, which in JSON is a document of its own, and 50 puzzles.
  EXPECT_EQ(documents(one.output).size(), 51U);
}

// As a co-process, each line's object arrives before the next line is
// written, a bad line's message before its object; over threads too.
TEST(JsonProgram, AnswersEachLineBeforeTheNextIsWritten) {
  using namespace std::chrono_literals;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch", "--json"},
        std::vector<std::string>{"--batch", "--json", "--jobs", "2"}}) {
    testing::CoProcess sumgrid(arguments);
    ASSERT_TRUE(sumgrid.started());
    // Gives the next line without its line ending, or an empty string when none comes within ten
    // seconds. The callers add "\n" again because documents() expects each line to end in one.
    const auto next = [&sumgrid] {
      std::string line = sumgrid.read_line(10s).value_or("");
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      return line;
    };
    ASSERT_TRUE(sumgrid.write(kWorked));
    // Nothing more has been written at this point, so a program that held its answer back until
    // further input came would run into the time limit here.
    const rapidjson::Document first = one_document(next() + "\n");
    EXPECT_EQ(at(first, "line").GetUint64(), 1U);
    EXPECT_EQ(ints(at(first, "completion")),
              (std::vector<int>{8, 1, 6, 3, 3, 5, 7, 2, 4, 9, 2, 6, 1, 4, 5, 9}));
    ASSERT_TRUE(sumgrid.write("\n1 2 3\n"));
    // The message and the object both come through read_line, so reading them in this order is
    // what tests that the message is written first.
    const std::string message = next();
    const rapidjson::Document bad = one_document(next() + "\n");
    EXPECT_EQ(message, "sumgrid: line 3: " + str(at(at(bad, "error"), "message")));
    EXPECT_EQ(at(bad, "line").GetUint64(), 3U);
    sumgrid.close_input();
    // The program ends by itself once its input is closed, with status 1 because one of its lines
    // was bad.
    EXPECT_EQ(sumgrid.wait(10s), std::optional<int>(1));
  }
}

TEST(JsonProgram, BadInputAndUsageErrors) {
  // The "-" is needed: --json with nothing beside it is among the usage errors below.
  const testing::ProgramRun bad = run_program("16 19 x\n", "--json -");
  EXPECT_EQ(bad.exit_status, 1);
  const rapidjson::Document document = one_document(bad.output);
  EXPECT_EQ("sumgrid: " + str(at(at(document, "error"), "message")) + "\n", bad.error);

  // A usage error has status 2, apart from the 1 of bad input, and is not written as JSON even
  // though --json was asked for: the output stays empty and one line goes to standard error.
  for (const char* wrong : {"--json", "--json=1 --count", "--json --jobs 2 --count"}) {
    const testing::ProgramRun usage = run_program(kWorked, wrong);
    EXPECT_EQ(usage.exit_status, 2) << wrong;
    EXPECT_EQ(usage.output, "") << wrong;
    EXPECT_EQ(lines_of(usage.error).size(), 1U) << wrong;
  }
}

}  // namespace
}  // namespace sumgrid
