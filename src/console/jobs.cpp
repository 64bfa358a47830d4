#include "jobs.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "puzzle_io.hpp"
#include "sumgrid/generator.hpp"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::max, not the macro
#endif
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace sumgrid {
namespace {

// Tasks run on `workers` threads, their results taken back in the order the
// tasks were given. A task is handed a flag that stop() raises, and should
// return soon after it does; after stop() the results not yet taken are never
// taken, and the tasks not yet started never run. (A flag of its own rather
// than the threads' stop tokens: a condition variable is then all the
// waiting there is, the same on every platform's threads.)
template <typename Result>
class OrderedWork {
 public:
  using Task = std::function<Result(const std::atomic<bool>& stopping)>;

  explicit OrderedWork(unsigned workers) {
    threads_.reserve(workers);
    for (unsigned k = 0; k < workers; ++k) threads_.emplace_back([this] { work(); });
  }
  ~OrderedWork() { stop(); }  // the threads join as threads_ goes, before the rest
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  void give(Task task) {
    {
      const std::scoped_lock lock(mutex_);
      slots_.push_back(std::make_unique<Slot>(std::move(task)));
      waiting_.push_back(slots_.back().get());
    }
    given_.notify_one();
  }

  // How many tasks are held: given and not yet taken. Only the giving thread
  // changes that.
  std::size_t held() const { return slots_.size(); }

  // Whether the oldest task held has its result.
  bool ready() {
    const std::scoped_lock lock(mutex_);
    return !slots_.empty() && slots_.front()->result.has_value();
  }

  // The oldest task's result, once it has one. Only while something is held
  // and no stop was asked for.
  Result take() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return slots_.front()->result.has_value(); });
    Result result = std::move(*slots_.front()->result);
    slots_.pop_front();
    return result;
  }

  void stop() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    given_.notify_all();
  }

 private:
  struct Slot {
    explicit Slot(Task t) : task(std::move(t)) {}
    Task task;
    std::optional<Result> result;
  };

  void work() {
    std::unique_lock lock(mutex_);
    while (true) {
      given_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      Slot* slot = waiting_.front();
      waiting_.pop_front();
      lock.unlock();
      Result result = slot->task(stopping_);
      lock.lock();
      slot->result = std::move(result);
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable given_;
  std::condition_variable done_;
  std::atomic<bool> stopping_ = false;
  std::deque<std::unique_ptr<Slot>> slots_;  // every task held, oldest first
  std::deque<Slot*> waiting_;                // those no worker has started
  std::vector<std::jthread> threads_;        // last, so that they join first
};

// Text read in place, as the modes read a stream.
class TextInput final : public std::streambuf {
 public:
  explicit TextInput(std::string_view text) {
    // std::streambuf's get area is of char*; nothing here writes through it.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

// A chunk's answer: its output, and its messages with where in the output
// each one stood.
struct Answered {
  std::string output;
  std::vector<std::pair<std::size_t, std::string>> messages;
  ExitStatus status = ExitStatus::success;
};

// What a mode writes for a chunk, kept. A write fails once a stop is asked
// for, which ends the mode within its line.
class Keeping final : public TextSink {
 public:
  Keeping(Answered& answered, const std::atomic<bool>& stopping, bool messages)
      : answered_(answered), stopping_(stopping), messages_(messages) {}
  bool write(std::string_view text) override {
    if (messages_) {
      answered_.messages.emplace_back(answered_.output.size(), text);
    } else {
      answered_.output.append(text);
    }
    return !stopping_.load(std::memory_order_relaxed);
  }

 private:
  Answered& answered_;
  const std::atomic<bool>& stopping_;
  bool messages_;
};

// Writes a chunk's answer as the mode would have; false when `output`
// refused it.
bool write_answered(const Answered& answered, TextSink& output, TextSink& errors) {
  std::size_t written = 0;
  const std::string_view text = answered.output;
  for (const auto& [at, message] : answered.messages) {
    if (at > written && !output.write(text.substr(written, at - written))) return false;
    written = at;
    static_cast<void>(errors.write(message));
  }
  return written == text.size() || output.write(text.substr(written));
}

// How many chunks each worker may have waiting or done but not yet written:
// enough that none runs dry while the calling thread reads or writes.
constexpr std::size_t kChunksPerWorker = 4;

// A batch chunk's size: lines are handed out once this much has been read
// (or when the input would wait); a line longer than this is answered on the
// calling thread.
constexpr std::size_t kChunkBytes = std::size_t{1} << 16;

// The rest of one line whose start has been read already: `start`, then
// `input` up to and including its next line break. What it took from `input`
// after that line break is left in leftover().
class RestOfLine final : public std::streambuf {
 public:
  RestOfLine(std::string start, std::streambuf& input) : buffer_(std::move(start)), input_(input) {
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
  }
  std::string leftover() const { return leftover_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (ended_) return traits_type::eof();
    buffer_.clear();
    const std::streamsize held = input_.in_avail();
    if (held > 0) {
      buffer_.resize(static_cast<std::size_t>(held));
      buffer_.resize(static_cast<std::size_t>(input_.sgetn(buffer_.data(), held)));
    } else {
      const int_type c = input_.sbumpc();
      if (traits_type::eq_int_type(c, traits_type::eof())) {
        ended_ = true;
        return traits_type::eof();
      }
      buffer_.push_back(traits_type::to_char_type(c));
    }
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      leftover_ = buffer_.substr(end + 1);
      buffer_.resize(end + 1);
      ended_ = true;
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string buffer_;
  std::streambuf& input_;
  std::string leftover_;
  bool ended_ = false;
};

}  // namespace

unsigned available_cores() {
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
#endif
  return std::max(1U, std::thread::hardware_concurrency());
}

class ParallelBatch::State {
 public:
  State(unsigned workers, BatchAnswer answer, TextSink& output, TextSink& errors, Format format)
      : workers_(workers),
        answer_(answer),
        format_(format),
        output_(output),
        errors_(errors),
        work_(workers) {}

  ExitStatus run(std::streambuf& input) {
    std::string pending;  // read, not handed out; line next_line_ starts it
    while (!failed_) {
      const std::streamsize held =
          std::min(input.in_avail(), static_cast<std::streamsize>(kChunkBytes));
      if (held <= 0) {
        // Nothing more without a read, which may wait: every whole line
        // goes out first, and drain() runs before the read waits.
        hand_out(pending, pending.rfind('\n'));
        if (failed_) break;
        if (traits_type::eq_int_type(input.sgetc(), traits_type::eof())) break;
        continue;
      }
      const std::size_t old = pending.size();
      pending.resize(old + static_cast<std::size_t>(held));
      pending.resize(old + static_cast<std::size_t>(input.sgetn(pending.data() + old, held)));
      if (pending.size() < kChunkBytes) continue;
      const std::size_t end = pending.rfind('\n');
      if (end != std::string::npos) {
        hand_out(pending, end);
      } else {
        answer_long_line(pending, input);
      }
    }
    if (!failed_ && !pending.empty()) hand_out(pending, pending.size() - 1);
    drain();
    return failed_ ? ExitStatus::failure : status_;
  }

  void drain() {
    while (!failed_ && work_.held() > 0) write(work_.take());
  }

 private:
  using traits_type = std::streambuf::traits_type;

  // Gives the workers pending's lines up to and including pending[end].
  void hand_out(std::string& pending, std::size_t end) {
    if (end == std::string::npos || pending.empty()) return;
    std::string chunk = pending.substr(0, end + 1);
    pending.erase(0, end + 1);
    const auto lines = static_cast<std::uint64_t>(std::count(chunk.begin(), chunk.end(), '\n'));
    work_.give([chunk = std::move(chunk), first = next_line_, answer = answer_,
                format = format_](const std::atomic<bool>& stop) {
      Answered answered;
      Keeping output(answered, stop, false);
      Keeping errors(answered, stop, true);
      TextInput input(chunk);
      answered.status = solve_batch(input, answer, output, errors, first, format);
      return answered;
    });
    // A last line without a line break is a line all the same.
    next_line_ += std::max<std::uint64_t>(lines, 1);
    while (!failed_ && work_.ready()) write(work_.take());
    while (!failed_ && work_.held() >= kChunksPerWorker * workers_) write(work_.take());
  }

  // A line longer than a chunk, of which `pending` is the start: answered
  // here, as it is read, after everything before it.
  void answer_long_line(std::string& pending, std::streambuf& input) {
    drain();
    if (failed_) return;
    RestOfLine line(std::move(pending), input);
    if (solve_batch(line, answer_, output_, errors_, next_line_, format_) != ExitStatus::success) {
      status_ = ExitStatus::failure;
    }
    ++next_line_;
    pending = line.leftover();
    // solve_batch fails on a refused write as on a bad line; an empty write
    // tells the two apart, as a sink that refused once refuses again.
    if (!output_.write({})) fail();
  }

  void write(const Answered& answered) {
    if (answered.status != ExitStatus::success) status_ = ExitStatus::failure;
    if (!write_answered(answered, output_, errors_)) fail();
  }

  void fail() {
    failed_ = true;
    work_.stop();
  }

  std::size_t workers_;
  BatchAnswer answer_;
  Format format_;
  TextSink& output_;
  TextSink& errors_;
  std::uint64_t next_line_ = 1;
  ExitStatus status_ = ExitStatus::success;
  bool failed_ = false;
  OrderedWork<Answered> work_;  // last, so that its workers stop first
};

ParallelBatch::ParallelBatch(unsigned workers, BatchAnswer answer, TextSink& output,
                             TextSink& errors, Format format)
    : state_(std::make_unique<State>(std::max(1U, workers), answer, output, errors, format)) {}

ParallelBatch::~ParallelBatch() = default;

ExitStatus ParallelBatch::run(std::streambuf& input) { return state_->run(input); }

void ParallelBatch::drain() { state_->drain(); }

namespace {

// Draws per chunk of generation: a few milliseconds of opening cells without
// a difficulty, about one puzzle's attempts at the harder levels.
constexpr std::size_t kDrawsPerChunk = 32;

// Each draw's puzzle (numbered when it is written), or nothing for an
// attempt by difficulty that missed its grade.
using Opened = std::vector<std::optional<GeneratedPuzzle>>;

}  // namespace

ExitStatus generate_in_parallel(unsigned workers, std::uint64_t puzzles, std::uint64_t seed,
                                std::optional<Difficulty> difficulty, TextSink& output,
                                TextSink& errors, const Shape& shape, Format format) {
  workers = std::max(1U, workers);
  const bool shaped = shape.symmetry != Symmetry::none || shape.givens.has_value();
  const bool may_fail = may_not_be_found(difficulty, shape);
  Rendering out;
  GenerationHeader{puzzles, seed, difficulty, shape}.render(format, out);
  // As generate_puzzles: the header at once when every draw is a puzzle,
  // with the first puzzle otherwise.
  if (!may_fail && !output.write(out.text())) return ExitStatus::failure;
  if (!may_fail) out.clear();
  // A count of givens no pattern of the shape has: no draw is spent on it,
  // as generate_puzzle() by shape spends none.
  if (puzzles > 0 && !givens_possible(shape)) {
    write_failure(not_found_failure(difficulty, shape, 1, puzzles), format, output, errors);
    return ExitStatus::not_found;
  }
  Random random(seed);
  OrderedWork<Opened> work(workers);
  std::uint64_t drawn = 0;     // draws handed out
  std::uint64_t written = 0;   // puzzles written
  std::uint64_t attempts = 0;  // draws taken for the puzzle after those
  while (written < puzzles) {
    // When every draw is a puzzle no more are drawn than are asked for; by
    // difficulty or shape, draws are made ahead of need.
    while (work.held() < kChunksPerWorker * workers && (may_fail || drawn < puzzles)) {
      const std::size_t count =
          may_fail
              ? kDrawsPerChunk
              : static_cast<std::size_t>(std::min<std::uint64_t>(kDrawsPerChunk, puzzles - drawn));
      std::vector<Draw> draws;
      draws.reserve(count);
      for (std::size_t k = 0; k < count; ++k) draws.push_back(draw_puzzle(random));
      drawn += count;
      work.give([draws = std::move(draws), difficulty, shape, shaped,
                 seed](const std::atomic<bool>& stop) mutable {
        Opened opened;
        opened.reserve(draws.size());
        for (Draw& draw : draws) {
          if (stop.load(std::memory_order_relaxed)) break;
          if (shaped) {
            if (!open_to_shape(draw, shape, difficulty)) {
              opened.emplace_back();
              continue;
            }
          } else if (!difficulty) {
            open_puzzle(draw);
          } else if (!open_to_difficulty(draw, *difficulty)) {
            opened.emplace_back();
            continue;
          }
          opened.emplace_back(GeneratedPuzzle{0, seed, difficulty, draw.grid, draw.targets});
        }
        return opened;
      });
    }
    for (std::optional<GeneratedPuzzle>& puzzle : work.take()) {
      if (written == puzzles) break;
      if (!puzzle) {
        if (++attempts < static_cast<std::uint64_t>(kDifficultyAttempts)) continue;
        work.stop();
        write_failure(not_found_failure(difficulty, shape, written + 1, puzzles), format, output,
                      errors);
        return ExitStatus::not_found;
      }
      attempts = 0;
      ++written;
      puzzle->number = written;
      puzzle->render(format, out);
      if (!output.write(out.text())) {
        work.stop();
        return ExitStatus::failure;
      }
      out.clear();
    }
  }
  work.stop();
  return ExitStatus::success;
}

}  // namespace sumgrid
