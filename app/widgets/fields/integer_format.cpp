/*
 * Scans the format once, copying literal text and replacing each integer directive with the next
 * value, padded to its width with spaces or zeros.
 */
#include "app/widgets/fields/integer_format.h"

std::string formatIntegers(const std::string& format, const std::vector<int64_t>& values) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    // "%%" becomes one percent sign and uses no value.
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    size_t j = i + 1;
    bool zeroPad = false;
    if (j < format.size() && format[j] == '0') {
      zeroPad = true;
      ++j;
    }
    size_t width = 0;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9' && width < 64) width = width * 10 + (format[j++] - '0');
    while (j < format.size() && format[j] == 'l') ++j;
    const bool directive = j < format.size() && (format[j] == 'd' || format[j] == 'i' || format[j] == '@');
    // Only the '%' is copied here, so the rest of an unknown or unfilled directive (say "%s")
    // comes out unchanged on later passes.
    if (!directive || next >= values.size()) {
      out += format[i++];
      continue;
    }
    const int64_t value = values[next++];
    // Negates in unsigned arithmetic so the smallest int64 needs no overflowing negation; -5 gives
    // -(-4)+1 = 5.
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ull : static_cast<uint64_t>(value));
    const std::string sign = value < 0 ? "-" : "";
    const size_t length = sign.size() + digits.size();
    if (length < width) {
      if (zeroPad) {
        // Zeros go between the sign and the digits: "%05d" with -42 gives "-0042", while "%5d"
        // gives "  -42".
        digits.insert(0, width - length, '0');
      } else {
        out.append(width - length, ' ');
      }
    }
    out += sign + digits;
    i = j + 1;
  }
  return out;
}
