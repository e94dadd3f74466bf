/*
 * Gives the current time and converts date texts through date_text's local-time parse and format.
 * Texts are read with the compact patterns and written with the readable one or with the caller's
 * pattern; a text that does not parse gives no value.
 */
#include "app/core/util/date_text.h"
#include "app/core/util/utility.h"
#include "platform/foundation/clock.h"

namespace {

constexpr std::string_view kCompactDateTime = "yyyyMMddHHmmss";
constexpr std::string_view kCompactDate = "yyyyMMdd";
constexpr std::string_view kReadableDateTime = "yyyy-MM-dd HH:mm:ss";

}  // namespace

std::string Utility::getNowDateTime() {
  return util::date_text::formatLocal(platform::Clock::now(), kCompactDateTime);
}

std::string Utility::getNowDate() {
  return util::date_text::formatLocal(platform::Clock::now(), "yyyy-MM-dd");
}

std::optional<std::string> Utility::getFormatDate(const std::string& dateTime) {
  // Only the 14-character pattern is tried here; the 8-character date form is read only by the
  // overload below.
  const auto moment = util::date_text::parseLocal(dateTime, kCompactDateTime);
  if (!moment) return std::nullopt;
  return util::date_text::formatLocal(*moment, kReadableDateTime);
}

std::optional<std::string> Utility::getFormatDate(const std::string& date,
                                                  const std::string& format) {
  // With an empty format, an 8-character date is read with the full pattern rather than the
  // date-only one.
  if (format.empty()) return getFormatDate(date);
  const auto moment =
      util::date_text::parseLocal(date, date.size() == 8 ? kCompactDate : kCompactDateTime);
  if (!moment) return std::nullopt;
  return util::date_text::formatLocal(*moment, format);
}
