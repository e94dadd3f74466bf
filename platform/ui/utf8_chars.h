#pragma once
// UTF-8 text as a sequence of characters (code points). A byte that starts no valid sequence
// counts as one character of its own, so that no input is lost.
#include <string>
#include <string_view>
#include <vector>

namespace platform::utf8 {

// Each character of `text` as its own UTF-8 string.
std::vector<std::string> characters(std::string_view text);
// The code point of one character (U+FFFD for an invalid byte).
char32_t codePoint(std::string_view character);
std::size_t length(std::string_view text);
// The characters [location, location + count) of `text`, clamped to its length.
std::string substring(std::string_view text, std::size_t location, std::size_t count);

}  // namespace platform::utf8
