// Actions that need no merchant: banners and the version check.
#include "sim/gateway/action_context.h"
#include "sim/gateway/action_registry.h"
#include "sim/gateway/actions/builtin_actions.h"

namespace sim {
namespace {

platform::Value banners(ActionContext& context) {
  const auto& all = context.state().banners;
  auto it = all.find(context.fieldOr("showTab"));
  // An unknown or missing tab gives an empty list, not a failure; items is the list length as
  // text, e.g. "0".
  platform::Value list = it == all.end() ? platform::Value::array() : it->second;
  const size_t count = list.size();
  return context.success({{"items", std::to_string(count)}, {"list", std::move(list)}});
}

platform::Value version(ActionContext& context) {
  const GatewayState& state = context.state();
  const VersionInfo& info = state.version;
  // An empty url or helpPath falls back to a path under the gateway's baseUrl, e.g. baseUrl plus
  // "download"; other fields are sent as stored.
  return context.success({{"version", info.version},
                          {"dgTrade", info.dgTrade},
                          {"forcedUpdate", info.forcedUpdate},
                          {"description", info.description},
                          {"url", info.url.empty() ? state.baseUrl + "download" : info.url},
                          {"helpPath", info.helpPath.empty() ? state.baseUrl + "help/" : info.helpPath}});
}

}  // namespace

void registerGeneralActions(ActionRegistry& registry) {
  registry.add("getBannersByChannel.do", {{"showTab"}, {}, false, banners});
  // Both version actions share one handler and give the same reply; the request's version and
  // platform are required but not read.
  registry.add("tvkNewVerifyVersion.do", {{"version", "platform"}, {}, false, version});
  registry.add("tvkVersionDesc.do", {{"version", "platform"}, {}, false, version});
}

}  // namespace sim
