#pragma once
// Text as characters. The checks and masks count and cut characters, not bytes, so a
// Chinese character is one character. Bytes that are not UTF-8 decode to U+FFFD each.
#include <string>
#include <string_view>

namespace util::utf8 {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequences.
bool isWellFormed(std::string_view text);

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view chars);
size_t length(std::string_view text);

// Characters [from, from + count) of the text; clamped to the text.
std::string substring(std::string_view text, size_t from, size_t count = std::u32string::npos);

bool isWhitespaceOrNewline(char32_t c);

}  // namespace util::utf8
