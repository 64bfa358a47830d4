#include "puzzle_io.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <streambuf>
#include <string_view>
#include <utility>
#include <variant>

#include "sumgrid/grid.hpp"

namespace sumgrid {
namespace {

using Traits = std::streambuf::traits_type;

// How much of an offending token a message quotes.
constexpr std::size_t kShownChars = 20;

// What each character is to the readers, indexed by c + 1 so that the end of
// the input (-1, as sgetc() gives it) has a place: a table, as every
// character read is looked up here at least once.
constexpr std::uint8_t kSpace = 1;             // white space
constexpr std::uint8_t kBlank = 2;             // white space other than the line feed
constexpr std::uint8_t kEndsAlways = 4;        // ends a number: white space, a sign, the end
constexpr std::uint8_t kEndsWithComments = 8;  // ends a number where comments are read: '#'
constexpr auto kClasses = [] {
  std::array<std::uint8_t, 257> classes{};
  classes[0] = kEndsAlways;
  constexpr std::array<std::size_t, 6> kWhiteSpace = {' ', '\t', '\n', '\v', '\f', '\r'};
  for (const std::size_t c : kWhiteSpace) {
    classes[c + 1] = kSpace | kEndsAlways | (c != '\n' ? kBlank : 0);
  }
  classes[std::size_t{'-'} + 1] = kEndsAlways;
  classes[std::size_t{'+'} + 1] = kEndsAlways;
  classes[std::size_t{'#'} + 1] = kEndsWithComments;
  return classes;
}();
constexpr std::uint8_t class_of(int c) {
  const int index = c + 1;
  return kClasses[static_cast<std::size_t>(index)];
}

constexpr bool is_space(int c) { return (class_of(c) & kSpace) != 0; }
constexpr bool is_blank(int c) { return (class_of(c) & kBlank) != 0; }
constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

void append_escaped(std::string& text, unsigned char c) {
  constexpr const char* hex = "0123456789abcdef";
  text += "\\x";
  text += hex[(c >> 4) & 0xf];
  text += hex[c & 0xf];
}

// How many bytes a UTF-8 sequence starting with `lead` has: 2 to 4, or 0
// when `lead` starts none (ASCII, a continuation byte, C0, C1, F5..FF).
constexpr std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if ((lead & 0xf0) == 0xe0) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

constexpr bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of what starts `bytes` (not empty) when a message may show it
// as it is: a printable ASCII character other than '"' and '\', or a whole
// UTF-8 sequence in its shortest form for a character that is not a control
// (U+0080..U+009F), a surrogate or beyond U+10FFFF, nor one that shows
// nothing or turns the text around (U+200B..U+200F, U+2028..U+202E,
// U+2060..U+2069, U+FEFF): a reader would not see what was found. 0 for
// anything else, which a message shows as \xHH.
std::size_t shown_as_is(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead > ' ' && lead < 0x7f) return lead == '"' || lead == '\\' ? 0 : 1;
  const std::size_t length = sequence_length(lead);
  if (length == 0 || bytes.size() < length) return 0;
  constexpr std::array<std::uint32_t, 5> kLeast = {0, 0, 0x80, 0x800, 0x10000};
  std::uint32_t code = lead & (0x7fU >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(bytes[k]);
    if (!is_continuation(c)) return 0;
    code = (code << 6) | (c & 0x3fU);
  }
  const bool control = code <= 0x9f;
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  const bool unseen = (code >= 0x200b && code <= 0x200f) || (code >= 0x2028 && code <= 0x202e) ||
                      (code >= 0x2060 && code <= 0x2069) || code == 0xfeff;
  if (code < kLeast[length] || control || surrogate || unseen || code > 0x10ffff) return 0;
  return length;
}

// Whether `bytes` is the start of a UTF-8 sequence that goes on past them.
bool is_cut_sequence(std::string_view bytes) {
  const std::size_t length = sequence_length(static_cast<unsigned char>(bytes[0]));
  if (bytes.size() >= length) return false;
  return std::all_of(bytes.begin() + 1, bytes.end(),
                     [](char c) { return is_continuation(static_cast<unsigned char>(c)); });
}

// Collects the start of a token for a message, marking with "..." that more
// followed. It keeps at most kShownChars characters, so an endless token costs
// no memory.
// The characters are kept as they came, in place, and made printable only
// for a message: every number read passes through here.
class Excerpt {
 public:
  void add(int c) {
    if (count_ < kShownChars) kept_[count_] = static_cast<char>(c);
    ++count_;
  }
  // The token in double quotes: valid UTF-8 as it is, anything else
  // escaped; a character that the shortening cut is left out before the
  // "...".
  std::string quoted() const {
    const bool cut = count_ > kShownChars;
    const std::string_view kept(kept_.data(), std::min(count_, kShownChars));
    std::string text = "\"";
    for (std::size_t k = 0; k < kept.size();) {
      const std::string_view rest = kept.substr(k);
      if (const std::size_t length = shown_as_is(rest); length > 0) {
        text.append(rest.substr(0, length));
        k += length;
      } else if (cut && is_cut_sequence(rest)) {
        break;
      } else {
        append_escaped(text, static_cast<unsigned char>(rest[0]));
        ++k;
      }
    }
    return text + (cut ? "...\"" : "\"");
  }

 private:
  std::array<char, kShownChars> kept_;  // the first count_ of them are set
  std::size_t count_ = 0;
};

// A number as read, or why it could not be read. Not a std::variant: a
// Token is made for every number of every line, and a variant's destructor
// is an indirect call on some targets (WebAssembly among them). It converts
// implicitly from either, so that read_token() returns a number or an error
// as it is.
struct Token {
  // cppcheck-suppress noExplicitConstructor
  Token(std::int32_t number) : value(number) {}
  // cppcheck-suppress noExplicitConstructor
  Token(ReadError problem) : error(std::move(problem)) {}
  std::int32_t value = 0;  // 0 when error is set
  std::optional<ReadError> error;
};

// Whether `c`, right after a number's digits, ends that number: white
// space, the end of the input, a sign (which starts the next number) or,
// where comments are read, a '#'. Anything else is glued to the number.
template <Comments comments>
constexpr bool ends_number(int c) {
  constexpr std::uint8_t kAccepted =
      comments == Comments::skipped ? kEndsAlways | kEndsWithComments : kEndsAlways;
  return (class_of(c) & kAccepted) != 0;
}

// Adds the rest of a token to `excerpt`, as far as a message shows it plus
// one character to know whether it was cut.
void take_rest_of_token(std::streambuf& in, Excerpt& excerpt) {
  int c = in.sgetc();
  for (std::size_t n = 0; n <= kShownChars && c != Traits::eof() && !is_space(c); ++n) {
    excerpt.add(c);
    c = in.snextc();
  }
}

// The error about the token that `excerpt` starts, of `kind`: for a token
// that is not an integer (or is a comment where none are read), the rest of
// it is read to be quoted. Kept out of read_token() so that the reading of
// well-formed numbers is small enough for the compiler to inline.
ReadError token_error(ReadError::Kind kind, std::streambuf& in, Excerpt& excerpt, int ordinal) {
  if (kind != ReadError::Kind::out_of_range) take_rest_of_token(in, excerpt);
  return ReadError{kind, ordinal, excerpt.quoted()};
}

// Reads one number that starts at the next character, `c` (as sgetc() has
// just returned it), which is neither white space nor the end of the input;
// `ordinal` only labels an error.
// (Whether comments are read is a template argument: the choice is made once
// per read, not once per number.)
template <Comments comments>
Token read_token(std::streambuf& in, int c, int ordinal) {
  using Kind = ReadError::Kind;
  Excerpt excerpt;
  const bool negative = c == '-';
  const bool sign = c == '-' || c == '+';
  if (sign) {
    excerpt.add(c);
    c = in.snextc();
  }
  if (!is_digit(c)) {
    const bool comment = c == '#' && !sign && comments == Comments::rejected;
    return token_error(comment ? Kind::comment : Kind::not_an_integer, in, excerpt, ordinal);
  }

  // The magnitude saturates just above the largest one that fits, so any
  // number of digits (leading zeros included) is read in constant memory.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  std::uint64_t magnitude = 0;
  while (is_digit(c)) {
    excerpt.add(c);
    if (magnitude <= kLimit) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    c = in.snextc();
  }
  if (!ends_number<comments>(c)) return token_error(Kind::not_an_integer, in, excerpt, ordinal);
  if (magnitude > kLimit || (magnitude == kLimit && !negative)) {
    return token_error(Kind::out_of_range, in, excerpt, ordinal);
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -value : value);
}

// Skips white space and, where they are read, comments, adding the line
// breaks it passes to `lines`.
int skip_space(std::streambuf& in, Comments comments, std::uint64_t& lines) {
  int c = in.sgetc();
  while (is_space(c) || (c == '#' && comments == Comments::skipped)) {
    if (c == '#') {
      while (c != '\n' && c != Traits::eof()) c = in.snextc();
    } else {
      if (c == '\n') ++lines;
      c = in.snextc();
    }
  }
  return c;
}

// Reads one number after any white space; `ordinal` only labels an error,
// which names the line its token starts on (`lines` counts the line breaks
// read before it).
template <Comments comments>
Token read_number(std::streambuf& in, int ordinal, std::uint64_t& lines) {
  const int c = skip_space(in, comments, lines);
  if (c == Traits::eof()) return ReadError{ReadError::Kind::end_of_input, ordinal, {}};
  Token token = read_token<comments>(in, c, ordinal);
  if (token.error) token.error->line = lines + 1;
  return token;
}

// Skips a UTF-8 byte-order mark (EF BB BF) where the input starts, as some
// editors write one before the text. Only part of one is glued to whatever
// follows it, which then cannot be a number: an error about number 1. A
// UTF-16 mark (FF FE, FE FF) is an error of its own: the text after it has a
// zero byte in every other place, and no number would be read in it.
std::optional<ReadError> skip_byte_order_mark(std::streambuf& in) {
  constexpr std::array<int, 3> kMark = {0xef, 0xbb, 0xbf};
  Excerpt excerpt;
  if (const int first = in.sgetc(); first == 0xff || first == 0xfe) {
    excerpt.add(first);
    if (in.snextc() == (first ^ 1)) {
      in.sbumpc();
      return ReadError{ReadError::Kind::utf16, 1, first == 0xff ? "FF FE" : "FE FF"};
    }
    return token_error(ReadError::Kind::not_an_integer, in, excerpt, 1);
  }
  for (const int byte : kMark) {
    if (in.sgetc() != byte) {
      if (byte == kMark[0]) return std::nullopt;
      return token_error(ReadError::Kind::not_an_integer, in, excerpt, 1);
    }
    excerpt.add(byte);
    in.sbumpc();
  }
  return std::nullopt;
}

// Skips the rest of the line, line break included, in constant memory.
void skip_line(std::streambuf& in) {
  for (int c = in.sgetc(); c != Traits::eof(); c = in.snextc()) {
    if (c == '\n') {
      in.sbumpc();
      return;
    }
  }
}

using Numbers = std::array<std::int32_t, kInputNumbers>;

// Stores the 26 numbers of a puzzle: the targets, each nonzero cell number
// as a fixed cell, and each 0 as an open cell at 1.
void store(const Numbers& numbers, Grid& grid, Targets& targets) {
  for (std::size_t t = 0; t < targets.size(); ++t) targets[t] = numbers[t];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const std::int32_t number = numbers[targets.size() + static_cast<std::size_t>(r * 4 + c)];
      grid.values[cell_index(r, c)] = number != 0 ? number : 1;
      grid.fixed[cell_index(r, c)] = number != 0 ? 1 : 0;
    }
  }
}

// The get area of any stream buffer, which std::streambuf shows only to the
// classes derived from it: a pointer to a protected member, named through a
// derived class, may be applied to any std::streambuf.
class GetArea : public std::streambuf {
 public:
  // What the buffer holds that has not been taken yet, without asking for
  // more; empty when it holds nothing (its next sgetc() calls underflow()).
  static std::string_view unread(std::streambuf& in) {
    const char* begin = (in.*&GetArea::gptr)();
    const char* end = (in.*&GetArea::egptr)();
    if (begin == end) return {};
    return {begin, static_cast<std::size_t>(end - begin)};
  }
  // Takes the first `count` characters of unread(). (`in` changes: gbump()
  // moves its get pointer, through a pointer to member cppcheck does not
  // follow.)
  // cppcheck-suppress constParameter
  static void take(std::streambuf& in, int count) { (in.*&GetArea::gbump)(count); }
};

// The longest line looked for in the buffer. It bounds the search for the
// end of a line that is too long to be a plain one (see read_plain_line).
constexpr std::size_t kLongestPlainLine = 512;

// The next line, its '\n' included, when `in` holds all of it in its get area
// and it is at most kLongestPlainLine long; empty otherwise.
std::string_view buffered_line(std::streambuf& in) {
  const std::string_view unread = GetArea::unread(in).substr(0, kLongestPlainLine);
  const std::size_t end = unread.find('\n');
  if (end == std::string_view::npos) return {};
  return unread.substr(0, end + 1);
}

// Reads `line`, which ends in its '\n', when it has the form nearly every
// line of a batch has: 26 numbers, each an optional '-' and one to nine
// digits, with blanks before, between and after them. Returns false, having
// read nothing, on anything else, which read_puzzle_line() then reads as any
// line.
//
// On the lines it takes it is that reader cut short, by the same character
// classes: such a line has no byte-order mark, no comment and no glued character; each
// of its numbers ends at a blank or at the '\n', which end a number there;
// nine digits cannot be out of range, so no number saturates; and after the
// 26th only blanks stand before the '\n'. It never looks past the '\n',
// where every loop stops.
bool read_plain_line(std::string_view line, Numbers& numbers) {
  constexpr std::uint32_t kMostDigits = 9;  // 999999999 < 2^31
  const auto* at = reinterpret_cast<const unsigned char*>(line.data());
  for (std::int32_t& number : numbers) {
    while (is_blank(*at)) ++at;
    const bool negative = *at == '-';
    if (negative) ++at;
    const unsigned char* const digits = at;
    std::uint32_t magnitude = 0;  // unsigned: a long run of digits wraps, then is turned away
    while (is_digit(*at)) magnitude = magnitude * 10 + static_cast<std::uint32_t>(*at++ - '0');
    // One to nine digits, then a blank or the '\n': white space.
    const auto length = static_cast<std::uint32_t>(at - digits);
    if (length - 1 >= kMostDigits || !is_space(*at)) return false;
    const auto value = static_cast<std::int32_t>(magnitude);
    number = negative ? -value : value;
  }
  while (is_blank(*at)) ++at;
  return *at == '\n';
}

}  // namespace

std::optional<ReadError> read_puzzle(std::streambuf& input, Grid& grid, Targets& targets,
                                     Comments comments) {
  if (auto error = skip_byte_order_mark(input)) {
    error->line = 1;
    return error;
  }
  Numbers numbers{};
  std::uint64_t lines = 0;
  for (int n = 0; n < kInputNumbers; ++n) {
    Token token = comments == Comments::skipped
                      ? read_number<Comments::skipped>(input, n + 1, lines)
                      : read_number<Comments::rejected>(input, n + 1, lines);
    if (token.error) return std::move(token.error);
    numbers[static_cast<std::size_t>(n)] = token.value;
  }
  store(numbers, grid, targets);
  return std::nullopt;
}

LineOutcome read_puzzle_line(std::streambuf& input, Grid& grid, Targets& targets, bool first_line) {
  // Every reading of a line starts by looking at its first character, which
  // fills an empty buffer (at a terminal or from a pipe: waits for the line).
  // At the end of the input that reading finds no line either.
  if (input.sgetc() == Traits::eof()) return LineRead::end;
  // Nearly every line is plain and in the buffer whole: read where it lies
  // and taken in one step, as the character-by-character reading below would
  // read it.
  if (const std::string_view line = buffered_line(input); !line.empty()) {
    Numbers numbers;
    if (read_plain_line(line, numbers)) {
      GetArea::take(input, static_cast<int>(line.size()));
      store(numbers, grid, targets);
      return LineRead::puzzle;
    }
  }
  if (first_line) {
    if (auto error = skip_byte_order_mark(input)) {
      skip_line(input);
      return *error;
    }
  }
  int c = input.sgetc();
  while (is_blank(c)) c = input.snextc();
  if (c == Traits::eof()) return LineRead::end;
  if (c == '\n' || c == '#') {
    skip_line(input);
    return LineRead::skipped;
  }

  Numbers numbers{};
  std::optional<ReadError> error;
  for (int n = 0; n < kInputNumbers; ++n) {
    c = input.sgetc();
    while (is_blank(c)) c = input.snextc();
    if (c == '\n' || c == '#' || c == Traits::eof()) {
      error = ReadError{ReadError::Kind::end_of_line, n + 1, {}};
      break;
    }
    Token token = read_token<Comments::skipped>(input, c, n + 1);
    if (token.error) {
      error = std::move(token.error);
      break;
    }
    numbers[static_cast<std::size_t>(n)] = token.value;
  }
  if (!error) {
    c = input.sgetc();
    while (is_blank(c)) c = input.snextc();
    if (c != '\n' && c != Traits::eof() && c != '#') {
      // A number (in range or not) makes the line too long; anything else is
      // named as found.
      Token extra = read_token<Comments::skipped>(input, c, kInputNumbers + 1);
      if (extra.error && extra.error->kind == ReadError::Kind::not_an_integer) {
        error = ReadError{ReadError::Kind::trailing_text, kInputNumbers + 1, extra.error->found};
      } else {
        error = ReadError{ReadError::Kind::too_many_numbers, kInputNumbers + 1, {}};
      }
    }
  }
  skip_line(input);
  if (error) return *error;
  store(numbers, grid, targets);
  return LineRead::puzzle;
}

std::optional<ReadError> read_rest_of_file(std::streambuf& input, std::uint64_t lines_before) {
  std::uint64_t line = lines_before + 1;
  for (int c = input.sgetc();; c = input.snextc()) {
    if (c == Traits::eof()) return std::nullopt;
    if (c == '#') {
      while (c != '\n' && c != Traits::eof()) c = input.snextc();
      if (c == Traits::eof()) return std::nullopt;
    }
    if (c == '\n') ++line;
    if (!is_space(c)) break;
  }
  Excerpt excerpt;
  take_rest_of_token(input, excerpt);
  return ReadError{ReadError::Kind::after_puzzle, kInputNumbers + 1, excerpt.quoted(), line};
}

std::uint64_t LineCountingInput::lines() const {
  return counted_ + static_cast<std::uint64_t>(std::count(eback(), gptr(), '\n'));
}

LineCountingInput::int_type LineCountingInput::underflow() {
  if (gptr() < egptr()) return Traits::to_int_type(*gptr());
  counted_ += static_cast<std::uint64_t>(std::count(eback(), egptr(), '\n'));
  setg(buffer_.data(), buffer_.data(), buffer_.data());
  if (source_.sgetc() == Traits::eof()) return Traits::eof();
  // sgetc() has filled the source's get area: take what it holds, at most.
  const std::streamsize ready = std::clamp<std::streamsize>(
      source_.in_avail(), 1, static_cast<std::streamsize>(buffer_.size()));
  const std::streamsize got = source_.sgetn(buffer_.data(), ready);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return got > 0 ? Traits::to_int_type(*gptr()) : Traits::eof();
}

std::string describe_place(int ordinal) {
  const int index = ordinal - 1;
  if (index < kTargetCount) return "the target of " + line_name(index);
  // The cells come row by row.
  const int cell = index - kTargetCount;
  return "the cell in " + cell_name(cell_index(cell / 4, cell % 4));
}

std::string describe(const ReadError& error) {
  std::string text = "input number " + std::to_string(error.ordinal) + " (" +
                     describe_place(error.ordinal) + "): ";
  if (error.kind == ReadError::Kind::too_many_numbers) {
    return "more than " + std::to_string(kInputNumbers) + " numbers (10 targets, then 16 cells)";
  }
  if (error.kind == ReadError::Kind::utf16) {
    return "the input is UTF-16 text (it starts with the bytes " + error.found +
           "): save it as UTF-8 or plain text";
  }
  if (error.kind == ReadError::Kind::after_puzzle) {
    return "line " + std::to_string(error.line) + ": after the puzzle's " +
           std::to_string(kInputNumbers) + " numbers, found " + error.found +
           "; a FILE holds one puzzle (for a file of puzzles, one a line, use --batch)";
  }
  if (error.kind == ReadError::Kind::trailing_text) {
    return "after the " + std::to_string(kInputNumbers) +
           " numbers, expected the end of the line or '#', found " + error.found;
  }
  switch (error.kind) {
    case ReadError::Kind::not_an_integer:
      return text + "expected an integer, found " + error.found;
    case ReadError::Kind::comment:
      return text + "expected an integer, found " + error.found +
             "; '#' comments are read only with arguments, such as 'sumgrid -' (standard input) "
             "or --count";
    case ReadError::Kind::out_of_range:
      return text + error.found + " is outside the range -2147483648 to 2147483647";
    case ReadError::Kind::end_of_line:
      return text + "the line ended; a puzzle is " + std::to_string(kInputNumbers) +
             " numbers (10 targets, then 16 cells)";
    case ReadError::Kind::end_of_input:
    case ReadError::Kind::too_many_numbers:
    case ReadError::Kind::trailing_text:
    case ReadError::Kind::utf16:
    case ReadError::Kind::after_puzzle:
      break;
  }
  return text + "the input ended; a puzzle is " + std::to_string(kInputNumbers) +
         " numbers (10 targets, then 16 cells)";
}

namespace {

// Each number from 0 to 99 as it is written on a line, followed by its
// space, in four bytes: copied whole, then the line goes on by `length`.
struct ShortNumber {
  std::array<char, 3> text;  // the digits and a space; the rest is never kept
  std::uint8_t length;       // digits and space
};
static_assert(sizeof(ShortNumber) == 4);
constexpr auto kShortNumbers = [] {
  std::array<ShortNumber, 100> numbers{};
  for (std::size_t n = 0; n != numbers.size(); ++n) {
    ShortNumber& number = numbers[n];
    const auto tens = static_cast<char>('0' + n / 10);
    const auto units = static_cast<char>('0' + n % 10);
    if (n < 10) {
      number.text = {units, ' ', ' '};
      number.length = 2;
    } else {
      number.text = {tens, units, ' '};
      number.length = 3;
    }
  }
  return numbers;
}();

}  // namespace

PuzzleLine::PuzzleLine(const Grid& grid, const Targets& targets) {
  char* at = chars_.data();
  char* const end = chars_.data() + chars_.size();
  // Writes `number` and a space. Cells are one digit and targets two: those
  // are copied from kShortNumbers, with no conversion call (a library call
  // in some builds, WebAssembly's libc++). A copy writes four bytes however
  // short the number: a number takes at least two, and the line's room holds
  // the longest 26, so that the two after the last are still inside it.
  const auto put = [&](std::int32_t number) {
    if (number >= 0 && number < static_cast<std::int32_t>(kShortNumbers.size())) {
      const ShortNumber& text = kShortNumbers[static_cast<std::size_t>(number)];
      std::memcpy(at, &text, sizeof text);
      at += text.length;
    } else {
      at = std::to_chars(at, end, number).ptr;
      *at++ = ' ';
    }
  };
  for (const std::int32_t target : targets) put(target);
  for (int position = 0; position < kEndPosition; ++position) {
    const int i = cell_at(position);
    put(grid.fixed[i] != 0 ? grid.values[i] : 0);
  }
  at[-1] = '\n';  // the line ends where the last space went
  size_ = static_cast<std::size_t>(at - chars_.data());
}

std::string format_grid(const Grid& grid) {
  std::string text;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      char digits[16];
      char* const end =
          std::to_chars(std::begin(digits), std::end(digits), grid.values[cell_index(r, c)]).ptr;
      text.append(digits, end);
      text += " | ";
    }
    text += '\n';
  }
  return text;
}

}  // namespace sumgrid
