/*
 * Decodes and encodes UTF-8 one character at a time through next, which each public function
 * drives with its own cursor. isWellFormed stops at the first malformed sequence. decode puts
 * U+FFFD in place of each bad byte, and length counts each bad byte as one character, so the two
 * agree on positions. substring decodes, slices by character and encodes again.
 */
#include "app/core/util/utf8_text.h"

#include <optional>

namespace util::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`, advancing `i`; malformed input (a bad lead or continuation
// byte, a truncated sequence, an overlong form, a surrogate, anything above U+10FFFF) gives
// no value and consumes one byte.
std::optional<char32_t> next(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  // i + extra must be an index inside the text, so 0xE4 0xB8 as the last two bytes is a truncated
  // sequence and fails.
  if (i + extra >= text.size()) {
    ++i;
    return std::nullopt;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms decode below their length's minimum: 0xC0 0x80 gives 0, which is under 0x80.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    // Only the lead byte is consumed on failure, so the bytes after it are examined again as
    // possible leads; a stray continuation byte then fails on its own.
    ++i;
    return std::nullopt;
  }
  i += extra + 1;
  return c;
}

}  // namespace

bool isWellFormed(std::string_view text) {
  for (size_t i = 0; i < text.size();)
    if (!next(text, i)) return false;
  return true;
}

std::u32string decode(std::string_view text) {
  std::u32string chars;
  chars.reserve(text.size());
  for (size_t i = 0; i < text.size();) chars.push_back(next(text, i).value_or(kReplacement));
  return chars;
}

std::string encode(std::u32string_view chars) {
  std::string text;
  text.reserve(chars.size());
  for (char32_t c : chars) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Characters from decode never exceed 0x10FFFF, so four bytes hold each of them.
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

size_t length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) next(text, i);
  return count;
}

std::string substring(std::string_view text, size_t from, size_t count) {
  const std::u32string chars = decode(text);
  // A start at or past the end gives an empty text. substr clips the count to what remains, so an
  // oversized count takes the rest.
  if (from >= chars.size()) return {};
  return encode(std::u32string_view(chars).substr(from, count));
}

bool isWhitespaceOrNewline(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // Besides the listed code points, U+2000 to U+200A count as white space.
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace util::utf8
