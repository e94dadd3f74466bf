// Reader serials: the status check before a reader may serve payments, and the binding of a
// reader that belongs to nobody yet to the merchant asking.
#include <cstdlib>

#include "sim/gateway/action_context.h"
#include "sim/gateway/action_registry.h"
#include "sim/gateway/actions/builtin_actions.h"

namespace sim {
namespace {

constexpr int kBoundElsewhere = 2;
constexpr const char* kUsableText = "刷卡器状态正常";
constexpr const char* kAccountMismatchText = "账户信息不符";
constexpr const char* kPhoneMismatchText = "手机号与账户不符";
constexpr const char* kIncompleteMerchantText = "商户信息不完整，暂不能绑定刷卡器";
constexpr const char* kBadLocationText = "位置信息错误";

const char* statusText(int status) {
  switch (status) {
    case 0: return kUsableText;
    case 1: return "刷卡器未绑定";
    case 2: return "刷卡器已绑定到其他用户";
    case 3: return "刷卡器已绑定到其他渠道";
    case 4: return "刷卡器已挂失";
    case 5: return "刷卡器已注销";
    default: return "刷卡器状态未知";
  }
}

// The status the merchant is told: a reader bound to someone else is "bound to another user".
int statusFor(const SwiperRecord& record, const Merchant& asking) {
  if (record.state == SwiperState::bound && record.merchant != asking.account) return kBoundElsewhere;
  return static_cast<int>(record.state);
}

SwiperRecord recordOf(GatewayState& state, const std::string& csn) {
  auto it = state.swipers.find(csn);
  return it == state.swipers.end() ? SwiperRecord{} : it->second;
}

// "<latitude>,<longitude>" as two decimal numbers.
bool isLatLng(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  std::strtod(begin, &end);
  if (end == begin || *end != ',') return false;
  const char* second = end + 1;
  std::strtod(second, &end);
  return end != second && *end == '\0';
}

platform::Value swiperStatus(ActionContext& context) {
  const Merchant& merchant = *context.merchant();
  if (context.fieldOr("account") != merchant.account) return context.failure("05", kAccountMismatchText);
  if (!isLatLng(context.fieldOr("location"))) return context.failure("96", kBadLocationText);

  const SwiperRecord record = recordOf(context.state(), context.fieldOr("csn"));
  const int status = statusFor(record, merchant);
  platform::Value fields = {{"status", std::to_string(status)}};
  // A message set for the serial stands for every status; an empty one is left out.
  const std::string message = record.message.value_or(statusText(status));
  if (!message.empty()) fields["message"] = message;
  return context.success(std::move(fields));
}

platform::Value bindSwiper(ActionContext& context) {
  const Merchant& merchant = *context.merchant();
  if (context.fieldOr("account") != merchant.account) return context.failure("05", kAccountMismatchText);
  if (context.fieldOr("phone") != merchant.phone) return context.failure("05", kPhoneMismatchText);
  if (merchant.status == 1) return context.failure("05", kIncompleteMerchantText);

  const std::string csn = context.fieldOr("csn");
  const SwiperRecord record = recordOf(context.state(), csn);
  const int status = statusFor(record, merchant);
  if (status == 0) return context.success();  // bound to this merchant already
  if (status != 1) return context.failure("05", statusText(status));
  context.state().swipers[csn] = SwiperRecord{SwiperState::bound, merchant.account, std::nullopt};
  return context.success();
}

}  // namespace

void registerSwiperActions(ActionRegistry& registry) {
  // "address" may be empty: a phone located without a place name still sends its position.
  registry.add("tvkGetSwiperStatus.do",
               {{"account", "csn", "location", "channel"}, {"account", "csn"}, true, swiperStatus});
  registry.add("tvkBindSwiper.do",
               {{"channel", "phone", "csn", "account"}, {"phone", "csn", "account"}, true, bindSwiper});
}

}  // namespace sim
