// The logged-in merchant's notices that changed after the client's last list time.
#include "sim/gateway/action_context.h"
#include "sim/gateway/action_registry.h"
#include "sim/gateway/actions/builtin_actions.h"
#include "sim/gateway/merchant_notices.h"

namespace sim {
namespace {

platform::Value userNotices(ActionContext& context) {
  const std::string after = context.fieldOr("updateTime");
  if (!after.empty() && !isListTime(after)) return context.failure("05", "更新时间格式错误");
  NoticeListing listing = noticesChangedAfter(*context.merchant(), after);
  const size_t count = listing.list.size();
  return context.success({{"items", std::to_string(count)},
                          {"list", std::move(listing.list)},
                          {"lastUpdateTime", listing.lastUpdateTime}});
}

}  // namespace

void registerNoticeActions(ActionRegistry& registry) {
  // "updateTime" is empty on a first poll, so it is not a required field.
  registry.add("getUserNotices.do", {{"clientChannel", "channel"}, {}, true, userNotices});
}

}  // namespace sim
