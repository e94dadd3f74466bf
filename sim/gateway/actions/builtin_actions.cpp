/*
 * Registers every built-in action group into one registry and provides reply helpers that the
 * groups share.
 */
#include "sim/gateway/actions/builtin_actions.h"

#include "sim/gateway/action_context.h"
#include "sim/gateway/action_registry.h"

namespace sim {

void registerSwiperActions(ActionRegistry& registry);  // swiper_actions.cpp

// Because add replaces, a name registered by a later group would override the same name from an
// earlier one.
void registerBuiltinActions(ActionRegistry& registry) {
  registerAccountActions(registry);
  registerMerchantActions(registry);
  registerGeneralActions(registry);
  registerNoticeActions(registry);
  registerSwiperActions(registry);
}

platform::Value loginExpiredReply(const ActionContext& context) {
  return context.failure("99", kLoginExpiredText);
}

void putEncrypted(const ActionContext& context, platform::Value& reply, const char* key, const std::string& text) {
  if (!text.empty()) reply[key] = context.encrypt(text);
}

}  // namespace sim
