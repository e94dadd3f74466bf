#pragma once
// How much room a text takes. There are no glyphs here, so the measure is a fixed rule: a
// wide (CJK) character is as wide as the font size, a narrow one a little over half of it,
// and a line is 1.2 font sizes high. Screens only need measures that grow with the text the
// way real ones do (fitting a label, sizing a box around a message).
#include <string>
#include <vector>

#include "platform/foundation/geometry.h"
#include "platform/ui/ui_types.h"

namespace platform::text {

double characterWidth(char32_t codePoint, const Font& font);
double lineHeight(const Font& font);
// The text broken into lines: at every "\n", and wherever the next character would pass
// `maxWidth` (no wrapping when `maxWidth` is 0 or less). `maxLines` 0 means no limit.
std::vector<std::string> wrapLines(const std::string& text, const Font& font, double maxWidth,
                                   int maxLines = 0);
// The size of the wrapped text: its widest line by the number of lines (rounded up).
Size measure(const std::string& text, const Font& font, double maxWidth, int maxLines = 0);

}  // namespace platform::text
