#pragma once
// Dates in the device's time zone (the process's TZ) with the date patterns the screens use
// ("yyyyMMddHHmmss", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd").
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace util::date_text {

using TimePoint = std::chrono::system_clock::time_point;

// Reads a text that matches a numeric pattern exactly (fields "yyyy", "MM", "dd", "HH",
// "mm", "ss" and literal characters) as local time. No value when a field is not all
// digits, has the wrong width, or is not on the calendar (a 30 February, an hour 24).
std::optional<TimePoint> parseLocal(std::string_view text, std::string_view pattern);

// Writes the moment in local time. Pattern letters: y, M, d, H, h, m, s, S and a; text in
// single quotes is copied, '' is a quote, any other character is copied as it stands.
std::string formatLocal(TimePoint moment, std::string_view pattern);

}  // namespace util::date_text
