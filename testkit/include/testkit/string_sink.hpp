// The option modes' output kept in a string, for tests, benchmarks and the
// input properties.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modes.hpp"

namespace sumgrid::testing {

class StringSink final : public TextSink {
 public:
  bool write(std::string_view text) override {
    text_ += text;
    return true;
  }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

  // The text split at its line breaks; a last line without one is kept too.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text_.size()) {
      const std::size_t end = text_.find('\n', start);
      result.push_back(text_.substr(start, end == std::string::npos ? end : end - start));
      start = end == std::string::npos ? text_.size() : end + 1;
    }
    return result;
  }

 private:
  std::string text_;
};

}  // namespace sumgrid::testing
