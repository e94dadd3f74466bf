#pragma once
// One merchant notice, as the gateway lists it and as the notice store keeps it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

class NoticeItem {
 public:
  NoticeItem() = default;
  // Takes each known key that the dictionary holds (a server list entry or a stored row);
  // absent keys, and values that are neither text nor a number, leave the field empty.
  // `isRead` is the integer value of "isRead", else 0.
  explicit NoticeItem(const platform::Value& dictionary);

  std::optional<std::string> account;
  std::optional<std::string> noticeId;
  std::optional<std::string> title;
  std::optional<std::string> time;  // "yyyyMMddHHmmss"
  std::optional<std::string> content;
  std::optional<std::string> status;
  std::optional<std::string> lastUpdateTime;
  int64_t isRead = 0;

  // Whether the text has the notice-time form "yyyyMMddHHmmss" (fourteen digits), so that
  // text order is time order.
  static bool isNoticeTime(const std::string& text);
};
