/*
 * Wraps one gateway request for a handler. Field lookups read the prepared field map, while file
 * and header lookups read the request. Login state is just a merchant account stored in the
 * session and resolved through the gateway state.
 */
#include "sim/gateway/action_context.h"

#include "sim/gateway/session_key.h"

namespace sim {

// The request, session and state are held by reference, so the context must not outlive them.
ActionContext::ActionContext(const IncomingRequest& request, std::map<std::string, std::string> fields,
                             GatewaySession& session, GatewayState& state)
    : request_(request), fields_(std::move(fields)), session_(session), state_(state) {}

std::optional<std::string> ActionContext::field(std::string_view name) const {
  auto it = fields_.find(std::string(name));
  if (it == fields_.end()) return std::nullopt;
  return it->second;
}

std::string ActionContext::fieldOr(std::string_view name, std::string fallback) const {
  // A field that is present but empty yields the empty string, not the fallback.
  return field(name).value_or(std::move(fallback));
}

const UploadedFile* ActionContext::file(std::string_view name) const {
  for (const auto& file : request_.files) {
    // The first file with that name wins; the pointer points into the request.
    if (file.name == name) return &file;
  }
  return nullptr;
}

std::optional<std::string> ActionContext::header(std::string_view name) const {
  return findHeader(request_.headers, name);
}

Merchant* ActionContext::merchant() { return state_.merchantOf(session_); }

void ActionContext::logIn(const Merchant& merchant) { session_.merchantAccount = merchant.account; }

void ActionContext::logOut() { session_.merchantAccount.clear(); }

platform::Value ActionContext::success(platform::Value fields) const {
  platform::Value reply = {{"responseCode", "00"}};
  // The given fields are written after responseCode, so a field of that name would replace "00".
  for (auto& [key, value] : fields.items()) reply[key] = value;
  return reply;
}

platform::Value ActionContext::failure(std::string code, std::string message) const {
  return {{"responseCode", std::move(code)}, {"errMessage", std::move(message)}};
}

std::string ActionContext::encrypt(std::string_view text) const { return encryptField(session_.key, text); }

}  // namespace sim
