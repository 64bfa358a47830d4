/*
 * Ties each mode to the function that answers it. The rows hold lambdas without captures, which
 * convert to the one function pointer type of ModeRow::answer, and each passes on just the options
 * its function takes. mode_row finds a row by using the Mode's value as an index.
 */
#include "mode_table.hpp"

namespace sumgrid {
namespace {

using Options = ModeOptions;

}  // namespace

// Rows must stand in the order of the Mode enum, since the lookup never compares the row's own
// mode field: Mode::list has the value 2, so its row is the third. A new mode needs its place in
// both, and the array's size raised here and in the header.
const std::array<ModeRow, 10> kModes{{
    {Mode::solve, "solve", Reads::puzzle, Takes::nothing, BatchAnswer::first_completion,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return solve_puzzle(in, out, err, options.format);
     }},
    {Mode::count, "count", Reads::puzzle, Takes::nothing, BatchAnswer::count,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return count_puzzle(in, out, err, options.format);
     }},
    {Mode::list, "all", Reads::puzzle, Takes::limit, std::nullopt,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return list_completions(in, options.limit, out, err, options.format, options.first);
     }},
    {Mode::batch, "batch", Reads::lines, Takes::answer, std::nullopt,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return solve_batch(in, options.answer, out, err, options.first_line, options.format);
     }},
    {Mode::generate, "generate", Reads::nothing, Takes::generation, std::nullopt,
     [](std::streambuf&, const Options& options, TextSink& out, TextSink& err) {
       // The stream parameter above has no name because generation reads no input; the caller
       // still has to pass a buffer.
       return generate_puzzles(options.puzzles, options.seed, options.difficulty, out, err,
                               options.shape, options.format);
     }},
    {Mode::explain, "explain", Reads::puzzle, Takes::nothing, std::nullopt,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return write_explanation(in, out, err, options.format);
     }},
    {Mode::hint, "hint", Reads::puzzle, Takes::nothing, std::nullopt,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return hint_puzzle(in, out, err, options.format);
     }},
    {Mode::grade, "grade", Reads::puzzle, Takes::nothing, BatchAnswer::grade,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return write_grade(in, out, err, options.format);
     }},
    {Mode::spare, "spare", Reads::puzzle, Takes::nothing, std::nullopt,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return spare_puzzle(in, out, err, options.format);
     }},
    {Mode::suggest, "suggest", Reads::puzzle, Takes::nothing, std::nullopt,
     [](std::streambuf& in, const Options& options, TextSink& out, TextSink& err) {
       return suggest_puzzle(in, out, err, options.format);
     }},
}};

// at() throws std::out_of_range for a value with no row, where plain indexing would read past the
// table.
const ModeRow& mode_row(Mode mode) { return kModes.at(static_cast<std::size_t>(mode)); }

}  // namespace sumgrid
