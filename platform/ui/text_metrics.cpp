/*
 * Measures text with fixed widths per character instead of glyphs. characterWidth classifies a
 * code point, wrapLines breaks the text into lines using those widths, and measure sizes the
 * result from the widest line and the line height.
 */
#include "platform/ui/text_metrics.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/utf8.h"

namespace platform::text {
namespace {

// Code points in these fixed ranges count as wide.
bool isWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

double characterWidth(char32_t cp, const Font& font) {
  if (cp == '\n') return 0;
  if (isWide(cp)) return font.size;
  // At size 20 a narrow character is 11 wide, or 12 when bold, and a wide one is 20.
  return font.size * (font.bold ? 0.6 : 0.55);
}

// Size 17 gives 20.4, which is rounded up to 21.
double lineHeight(const Font& font) { return std::ceil(font.size * 1.2); }

std::vector<std::string> wrapLines(const std::string& text, const Font& font, double maxWidth, int maxLines) {
  std::vector<std::string> lines;
  // Empty text yields no lines at all, so measure gives a zero size for it.
  if (text.empty()) return lines;
  std::string line;
  double width = 0;
  auto flush = [&] {
    lines.push_back(line);
    line.clear();
    width = 0;
  };
  for (const auto& c : utf8::characters(text)) {
    const auto cp = utf8::codePoint(c);
    if (cp == '\n') {
      flush();
      continue;
    }
    const double w = characterWidth(cp, font);
    // A character never breaks a line it would start, so a character wider than maxWidth still
    // gets its own line; the small tolerance keeps an exact fit on the line. At size 10 (narrow
    // width 5.5) with maxWidth 11, "abc" gives "ab" and "c".
    if (maxWidth > 0 && !line.empty() && width + w > maxWidth + 1e-9) flush();
    line += c;
    width += w;
  }
  // Text that ends in "\n" therefore ends with an empty line: "a\n" gives "a" and "".
  flush();
  if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines) lines.resize(maxLines);
  return lines;
}

Size measure(const std::string& text, const Font& font, double maxWidth, int maxLines) {
  const auto lines = wrapLines(text, font, maxWidth, maxLines);
  double widest = 0;
  for (const auto& line : lines) {
    double w = 0;
    for (const auto& c : utf8::characters(line)) w += characterWidth(utf8::codePoint(c), font);
    widest = std::max(widest, w);
  }
  // For the "abc" example at size 10 this gives 11 by 24, which is two lines of 12.
  return {std::ceil(widest), lineHeight(font) * static_cast<double>(lines.size())};
}

}  // namespace platform::text
