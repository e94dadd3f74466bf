#pragma once
// Registration of the gateway's built-in actions, one function per group.
#include <string>

#include "platform/foundation/value.h"

namespace sim {

class ActionContext;
class ActionRegistry;

void registerAccountActions(ActionRegistry& registry);
void registerMerchantActions(ActionRegistry& registry);
void registerGeneralActions(ActionRegistry& registry);
void registerNoticeActions(ActionRegistry& registry);

// Replies shared by the groups.
inline constexpr const char* kLoginExpiredText = "登录已失效，请重新登录";
inline constexpr const char* kKeyExchangeNeededText = "安全会话已失效，请重试";
inline constexpr const char* kWrongCodeText = "验证码错误";
platform::Value loginExpiredReply(const ActionContext& context);
// Puts `text` under `key`, encrypted for the app, unless it is empty.
void putEncrypted(const ActionContext& context, platform::Value& reply, const char* key, const std::string& text);

}  // namespace sim
