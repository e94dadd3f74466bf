#pragma once
// Text as characters (code points) of UTF-8. Counting and cutting go by characters, not bytes,
// so a Chinese character is one character. Malformed input (a bad lead or continuation byte,
// a truncated sequence, an overlong form, a surrogate, anything above U+10FFFF) is read one
// byte at a time: each such byte is a character of its own, kept as it is where text is cut
// and read as U+FFFD where code points are asked for, so no input is lost.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::utf8 {

// Well-formed UTF-8 (RFC 3629).
bool isWellFormed(std::string_view text);

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view chars);

std::size_t length(std::string_view text);
// Each character of `text` as its own UTF-8 string.
std::vector<std::string> characters(std::string_view text);
// The code point of the first character (0 for the empty text).
char32_t codePoint(std::string_view character);
// The characters [from, from + count) of `text`, clamped to it.
std::string substring(std::string_view text, std::size_t from, std::size_t count = std::string_view::npos);

bool isWhitespaceOrNewline(char32_t c);

}  // namespace platform::utf8
