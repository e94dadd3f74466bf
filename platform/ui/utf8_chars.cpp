/*
 * Splits UTF-8 text into characters by reading each lead byte's declared length and checking its
 * continuation bytes. characters, length and substring all step through the text with the same
 * sequenceLength, so they agree on where each character ends. codePoint decodes one such piece. A
 * malformed or cut-off sequence advances by a single byte, so every byte of the input falls into
 * exactly one character.
 */
#include "platform/ui/utf8_chars.h"

#include <cstdint>

namespace platform::utf8 {
namespace {

// The byte length of the valid sequence at `i`, or 1 for an invalid byte.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // A lead byte 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4; a stray continuation byte
  // or 0xF8 and above gives 0 and is treated as invalid.
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (n <= 1) return 1;
  if (i + n > text.size()) return 1;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

}  // namespace

std::vector<std::string> characters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    auto n = sequenceLength(text, i);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

char32_t codePoint(std::string_view c) {
  if (c.empty()) return 0;
  const auto lead = static_cast<unsigned char>(c[0]);
  if (lead < 0x80) return lead;
  const auto n = sequenceLength(c, 0);
  if (n == 1) return 0xFFFD;
  char32_t cp = lead & (0xFF >> (n + 1));
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(c[k]) & 0x3F);
  return cp;
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += sequenceLength(text, i)) ++count;
  return count;
}

std::string substring(std::string_view text, std::size_t location, std::size_t count) {
  // Saturates instead of wrapping, so a count such as SIZE_MAX simply runs to the end of the text.
  const std::size_t last = count > SIZE_MAX - location ? SIZE_MAX : location + count;
  std::size_t index = 0;
  std::size_t begin = text.size();
  std::size_t end = text.size();
  for (std::size_t i = 0; i <= text.size();) {
    if (index == location) begin = i;
    if (index == last) {
      end = i;
      break;
    }
    if (i == text.size()) break;
    i += sequenceLength(text, i);
    ++index;
  }
  // A location past the last character leaves begin and end both at text.size(), so the result is
  // empty.
  if (begin > end) return {};
  return std::string(text.substr(begin, end - begin));
}

}  // namespace platform::utf8
