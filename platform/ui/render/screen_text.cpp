/*
 * Collects screen text line by line, each line behind the current prefix, and joins it back with a
 * newline after every line.
 */
#include "platform/ui/render/screen_text.h"

namespace platform {

void ScreenText::text(const std::string& text) {
  std::size_t start = 0;
  for (;;) {
    auto end = text.find('\n', start);
    // Text ending in a newline, or empty text, adds a line holding only the prefix.
    lines_.push_back(prefix_ + text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

std::string ScreenText::str() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace platform
