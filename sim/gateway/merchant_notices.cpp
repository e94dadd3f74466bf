/*
 * Stamps every notice change with a UTC list time "yyyyMMddHHmmss" that is strictly later than the
 * merchant's previous stamp, and answers polls with the notices stamped after a given one.
 * putNotice drops any notice with the same id and appends the new one with a stamp from nextStamp,
 * which reads and advances the merchant's lastNoticeStamp. Since stamps only grow and every stamp
 * has 14 digits, the vector stays in stamp order and plain string comparison matches time order,
 * which noticesChangedAfter relies on.
 */
#include "sim/gateway/merchant_notices.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace sim {
namespace {

// Uses UTC through gmtime_r, paired with timegm in parse, so a round trip does not depend on the
// local time zone.
std::string format(std::time_t seconds) {
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &parts);
  return text;
}

// Expects 14 digits: stoi throws on a field without digits, so nextStamp checks isListTime before
// calling it.
std::time_t parse(const std::string& text) {
  std::tm parts{};
  parts.tm_year = std::stoi(text.substr(0, 4)) - 1900;
  parts.tm_mon = std::stoi(text.substr(4, 2)) - 1;
  parts.tm_mday = std::stoi(text.substr(6, 2));
  parts.tm_hour = std::stoi(text.substr(8, 2));
  parts.tm_min = std::stoi(text.substr(10, 2));
  parts.tm_sec = std::stoi(text.substr(12, 2));
  return timegm(&parts);
}

// When the clock gives a stamp that is not later than the last one, it uses the last one plus one
// second instead. For example, with last "20240301090000" and two puts in that same second, the
// stamps become "20240301090001" and then "20240301090002".
std::string nextStamp(Merchant& merchant, platform::Clock::time_point now) {
  std::string stamp = format(std::chrono::system_clock::to_time_t(now));
  const std::string& last = merchant.lastNoticeStamp;
  if (isListTime(last) && stamp <= last) stamp = format(parse(last) + 1);
  merchant.lastNoticeStamp = stamp;
  return stamp;
}

}  // namespace

bool isListTime(const std::string& text) {
  return text.size() == 14 &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

void putNotice(Merchant& merchant, const MerchantNotice& notice, platform::Clock::time_point now) {
  // Removing first keeps one entry per id, and a replaced notice moves to the end with a fresh
  // stamp, so the vector stays in stamp order.
  std::erase_if(merchant.notices, [&](const StampedNotice& n) { return n.notice.noticeId == notice.noticeId; });
  merchant.notices.push_back({notice, nextStamp(merchant, now)});  // kept in stamp order
}

std::vector<MerchantNotice> noticesOf(const Merchant& merchant) {
  std::vector<MerchantNotice> result;
  for (const auto& n : merchant.notices) result.push_back(n.notice);
  return result;
}

NoticeListing noticesChangedAfter(const Merchant& merchant, const std::string& after) {
  NoticeListing listing;
  listing.lastUpdateTime = after;
  for (const auto& [notice, stamp] : merchant.notices) {
    // An empty `after` lists every notice; otherwise only stamps that compare greater as strings
    // are included.
    if (!after.empty() && stamp <= after) continue;
    listing.list.push_back({{"noticeId", notice.noticeId},
                            {"title", notice.title},
                            {"time", notice.time},
                            {"content", notice.content},
                            {"status", notice.status}});
    // Because the notices are in stamp order, this ends on the newest stamp listed; when nothing
    // is newer it keeps `after`.
    listing.lastUpdateTime = std::max(listing.lastUpdateTime, stamp);
  }
  return listing;
}

void seedDemoNotices(Merchant& merchant) {
  const MerchantNotice notices[] = {
      {"N20240301001", "系统升级维护通知",
       "为提升服务质量，系统将于3月5日凌晨0:00至4:00进行升级维护，期间暂停收款服务，敬请谅解。", "20240301090000"},
      {"N20240315001", "结算到账时间调整",
       "自4月1日起，T+1结算资金将于次日上午10:00前到账，节假日顺延。", "20240315100000"},
      {"N20240320001", "谨防电信诈骗",
       "请勿向任何人透露短信验证码和登录密码，\"客服\"不会索要您的密码，谨防上当受骗。", "20240320153000"},
  };
  for (const auto& notice : notices) putNotice(merchant, notice, std::chrono::system_clock::from_time_t(parse(notice.time)));
}

}  // namespace sim
