/*
 * Decodes UTF-8 one code point at a time through next(), which every public reader drives in a
 * loop from index 0 to the end. next() checks the lead byte's length class, each continuation
 * byte, overlong forms, surrogates and the U+10FFFF ceiling. On any failure it consumes exactly
 * one byte, so every loop advances and a bad byte counts as one character. decode and codePoint
 * turn such bytes into U+FFFD, while characters and substring slice the original bytes.
 */
#include "platform/foundation/utf8.h"

#include <optional>

namespace platform::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`, advancing `i`; malformed input gives no value and consumes
// one byte.
std::optional<char32_t> next(std::string_view text, std::size_t& i) {
  // Precondition: i < text.size(); every caller checks this before calling.
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    // Example: lead 0xC3 gives extra 1 and c = 0x03; a following 0xA9 makes c = (0x03 << 6) | 0x29
    // = 0xE9.
    extra = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  // The last continuation byte sits at i + extra, so it must be below size. A lone 0xC3 at the end
  // has i + 1 == size and is rejected.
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
  // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Four-byte leads
  // from F5 up decode above 0x10FFFF.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  // Only a valid sequence consumes all of its bytes.
  i += extra + 1;
  return c;
}

}  // namespace

bool isWellFormed(std::string_view text) {
  // Stops at the first malformed byte.
  for (std::size_t i = 0; i < text.size();)
    if (!next(text, i)) return false;
  return true;
}

std::u32string decode(std::string_view text) {
  std::u32string chars;
  // The byte count is an upper bound, since each character takes at least one byte.
  chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) chars.push_back(next(text, i).value_or(kReplacement));
  return chars;
}

std::string encode(std::u32string_view chars) {
  std::string text;
  text.reserve(chars.size());
  for (char32_t c : chars) {
    // The branch goes by code point range: U+00E9 takes the two-byte branch and gives C3 A9.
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
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  // The decoded value is ignored; next() is used only to advance i.
  for (std::size_t i = 0; i < text.size(); ++count) next(text, i);
  return count;
}

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // A malformed byte becomes a one-byte string of its own.
    next(text, i);
    out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

char32_t codePoint(std::string_view character) {
  // Only the first character is decoded; any bytes after it are ignored.
  if (character.empty()) return 0;
  std::size_t i = 0;
  return next(character, i).value_or(kReplacement);
}

std::string substring(std::string_view text, std::size_t from, std::size_t count) {
  std::size_t i = 0;
  // A `from` past the end leaves i at size, giving an empty result. With the default npos count,
  // the second loop takes the rest.
  for (std::size_t skipped = 0; skipped < from && i < text.size(); ++skipped) next(text, i);
  const std::size_t begin = i;
  for (std::size_t taken = 0; taken < count && i < text.size(); ++taken) next(text, i);
  return std::string(text.substr(begin, i - begin));
}

bool isWhitespaceOrNewline(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // Covers U+2000 through U+200A; U+200B is not in this range.
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace platform::utf8
