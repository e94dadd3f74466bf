/*
 * Parses and formats local times with letter patterns. parseLocal walks the pattern in runs of one
 * repeated character and reads each field run as exactly that many digits. It matches every other
 * run literally, then checks the calendar and converts with mktime. formatLocal splits the moment
 * into whole seconds and milliseconds and breaks the seconds down with localtime_r. It then writes
 * each letter run padded to its width and copies quoted text. Both functions use the process's
 * time zone as it is at the moment of the call.
 */
#include "app/core/util/date_text.h"

#include <ctime>

#include "app/core/util/utility.h"

namespace util::date_text {

namespace {

// The defaults make a pattern without some field read that part as 1970-01-01 00:00:00, so "HH:mm"
// gives that time on 1 January 1970.
struct Fields {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must already be 1 to 12, because kDays is indexed by month - 1; parseLocal checks
  // the range before it calls this.
  return month == 2 && Utility::isLeapYear(year) ? 29 : kDays[month - 1];
}

// Length of the run of equal characters starting at `at`: for "yyyyMMdd" it is 4 at 0 and 2 at 4.
size_t runLength(std::string_view pattern, size_t at) {
  size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return end - at;
}

bool isPatternLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Pads the magnitude with zeros to `width` and puts any minus in front of the padding, so (-5, 3)
// gives "-005"; a wider value is never cut.
std::string padded(long value, size_t width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return (value < 0 ? "-" : "") + digits;
}

}  // namespace

std::optional<TimePoint> parseLocal(std::string_view text, std::string_view pattern) {
  Fields fields;
  size_t at = 0;
  // A run's length is the exact number of digits required: "yyyy" reads four and "M" reads one. A
  // literal run such as "--" is matched as a whole.
  for (size_t p = 0; p < pattern.size();) {
    const char letter = pattern[p];
    const size_t width = runLength(pattern, p);
    p += width;
    int* field = nullptr;
    switch (letter) {
      case 'y': field = &fields.year; break;
      case 'M': field = &fields.month; break;
      case 'd': field = &fields.day; break;
      case 'H': field = &fields.hour; break;
      case 'm': field = &fields.minute; break;
      case 's': field = &fields.second; break;
      default: break;
    }
    if (!field) {
      // `at` never passes the text's end, because both branches advance only over text they
      // matched. substr therefore cannot throw here, and a short remainder simply fails the
      // comparison.
      if (text.substr(at, width) != pattern.substr(p - width, width)) return std::nullopt;
      at += width;
      continue;
    }
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (size_t k = 0; k < width; ++k) {
      const char c = text[at + k];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    *field = value;
    at += width;
  }
  // Any text left after the last token rejects the whole string.
  if (at != text.size()) return std::nullopt;
  // The calendar is checked only here, with leap years: "20230229" fails because February 2023 has
  // 28 days, and "20240229" passes.
  if (fields.year < 1 || fields.month < 1 || fields.month > 12 || fields.day < 1 ||
      fields.day > daysInMonth(fields.year, fields.month) || fields.hour > 23 ||
      fields.minute > 59 || fields.second > 59)
    return std::nullopt;

  std::tm local{};
  local.tm_year = fields.year - 1900;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  local.tm_isdst = -1;  // the zone's own rule for that day; a time skipped by DST moves on
  const std::time_t seconds = std::mktime(&local);
  return std::chrono::system_clock::from_time_t(seconds);
}

std::string formatLocal(TimePoint moment, std::string_view pattern) {
  using namespace std::chrono;
  // floor, unlike truncation, keeps millis in 0 to 999 for moments before 1970; -0.25 s floors to
  // -1 s with 750 ms.
  const auto wholeSeconds = floor<seconds>(moment);
  const auto millis = duration_cast<milliseconds>(moment - wholeSeconds).count();
  const std::time_t t = system_clock::to_time_t(wholeSeconds);
  ::tzset();  // follow a TZ the process changed since the last call
  std::tm local{};
  localtime_r(&t, &local);

  std::string out;
  for (size_t p = 0; p < pattern.size();) {
    const char letter = pattern[p];
    // A doubled quote gives one quote. Otherwise the text up to the next quote is copied as it
    // stands, and an unclosed quote copies the rest of the pattern.
    if (letter == '\'') {
      if (p + 1 < pattern.size() && pattern[p + 1] == '\'') {
        out += '\'';
        p += 2;
        continue;
      }
      const size_t close = pattern.find('\'', p + 1);
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(p + 1, end - p - 1));
      // With an unclosed quote, end is the pattern's size and p moves one past it, which still
      // ends the loop.
      p = end + 1;
      continue;
    }
    if (!isPatternLetter(letter)) {
      out += letter;
      ++p;
      continue;
    }
    const size_t width = runLength(pattern, p);
    p += width;
    // Fields other than y and S are padded to at most two digits: the month 3 is written "3" for
    // "M" and "03" for both "MM" and "MMM".
    const size_t fieldWidth = width >= 2 ? 2 : 1;
    switch (letter) {
      case 'y': {
        const long year = local.tm_year + 1900L;
        // "yy" writes the last two digits of the year; any other run pads the full year to its
        // width, so "y" writes the year in full.
        out += width == 2 ? padded(year % 100, 2) : padded(year, width);
        break;
      }
      case 'M': out += padded(local.tm_mon + 1, fieldWidth); break;
      case 'd': out += padded(local.tm_mday, fieldWidth); break;
      case 'H': out += padded(local.tm_hour, fieldWidth); break;
      case 'h': out += padded(local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, fieldWidth); break;
      case 'm': out += padded(local.tm_min, fieldWidth); break;
      case 's': out += padded(local.tm_sec, fieldWidth); break;
      // The milliseconds are padded to three digits, cut to the run's width and filled with zeros
      // beyond three. For 7 ms, "S" gives "0", "SS" gives "00" and "SSSS" gives "0070".
      case 'S': out += padded(millis, 3).substr(0, width) + std::string(width > 3 ? width - 3 : 0, '0'); break;
      case 'a': out += local.tm_hour < 12 ? "AM" : "PM"; break;
      // Any other letter is repeated as it stands rather than read as a field.
      default: out.append(width, letter); break;
    }
  }
  return out;
}

}  // namespace util::date_text
