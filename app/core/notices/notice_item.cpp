#include "app/core/notices/notice_item.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::optional<std::string> textOf(const platform::Value& dictionary, const char* key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  return std::nullopt;
}

int64_t integerOf(const platform::Value& dictionary, const char* key) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (it->is_string()) return std::strtoll(it->get<std::string>().c_str(), nullptr, 10);
  return 0;
}

}  // namespace

NoticeItem::NoticeItem(const platform::Value& dictionary) {
  if (!dictionary.is_object()) return;
  account = textOf(dictionary, "account");
  noticeId = textOf(dictionary, "noticeId");
  title = textOf(dictionary, "title");
  time = textOf(dictionary, "time");
  content = textOf(dictionary, "content");
  status = textOf(dictionary, "status");
  lastUpdateTime = textOf(dictionary, "lastUpdateTime");
  isRead = integerOf(dictionary, "isRead");
}

bool NoticeItem::isNoticeTime(const std::string& text) {
  return text.size() == 14 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}
