/*
 * Answers each POST in one pass under the mutex. checkHeaders validates the protocol headers,
 * resolveSession finds or creates the session and applies any key exchange, and readFields
 * decrypts the declared fields. A queued fault, a header failure or the action handler then
 * supplies the reply data, which render turns into Lua. Each POST is logged as a ReceivedRequest
 * and passed to the observer after the lock is released; GETs serve stored merchant photos from
 * the same state.
 */
#include "sim/gateway/gateway_core.h"

#include <algorithm>

#include "sim/gateway/action_context.h"
#include "sim/gateway/actions/builtin_actions.h"
#include "sim/gateway/embedded_keys.h"
#include "sim/gateway/lua_reply.h"
#include "sim/gateway/session_key.h"

namespace sim {
namespace {

constexpr const char* kProtocolVersion = "3.7";

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool hasValue(const HeaderList& headers, std::string_view name) {
  auto value = findHeader(headers, name);
  return value && !value->empty();
}

platform::Value failure(const char* code, const char* message) {
  return {{"responseCode", code}, {"errMessage", message}};
}

// Text the app's Lua loader must reject or read as no table.
std::string malformedBody(MalformedBody kind) {
  switch (kind) {
    case MalformedBody::garbage: {
      // sizeof counts the terminating NUL, hence the -1; building the string from a length keeps
      // the embedded zero byte, where a C-string constructor would stop.
      static const char kGarbage[] = "\xff\xfe\x00\x01<html><body>bad gateway</body></html>\x1b";
      return std::string(kGarbage, sizeof kGarbage - 1);
    }
    case MalformedBody::luaSyntaxError:
      return "data = { responseCode = \"00\", errMessage = \n";
    case MalformedBody::dataNotTable:
      return "data = \"00\"\n";
  }
  return {};
}

}  // namespace

struct GatewayCore::Resolution {
  GatewaySession* session = nullptr;
  std::vector<platform::Bytes> fieldKeys;  // to try, in order, on encrypted fields
  bool keyExchanged = false;
  bool needsKeyExchange = false;
};

GatewayCore::GatewayCore() : privatePem_(embedded_keys::rsaPrivatePem()) { registerBuiltinActions(registry_); }

void GatewayCore::setBytecodeReplies(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  bytecode_ = on;
}

void GatewayCore::setObserver(Observer observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<ReceivedRequest> GatewayCore::log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

void GatewayCore::clearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

// The observer is copied under the lock and called after the lock is released, so it can call
// log() or locked() without deadlocking on the non-recursive mutex.
OutgoingReply GatewayCore::handlePost(const IncomingRequest& request) {
  ReceivedRequest entry;
  OutgoingReply reply;
  Observer observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    reply = answer(request, entry);
    log_.push_back(entry);
    observer = observer_;
  }
  if (observer) observer(entry);
  return reply;
}

std::optional<OutgoingReply> GatewayCore::handleGet(const std::string& path) {
  // pic/<account>/<kind>
  if (path.rfind("pic/", 0) != 0) return std::nullopt;
  const std::string rest = path.substr(4);
  const size_t slash = rest.rfind('/');
  // Exactly one character must follow the last slash. For example, "pic/demo01/3" gives rest
  // "demo01/3", slash 6 and size 8, so kind is '3' and the account is "demo01"; a two-digit kind
  // gives nullopt.
  if (slash == std::string::npos || slash + 2 != rest.size()) return std::nullopt;
  const char kind = rest.back();

  std::lock_guard<std::mutex> lock(mutex_);
  auto it = state_.merchants.find(rest.substr(0, slash));
  // kind must be a digit below the merchant's photo count; an empty image means nothing is stored
  // in that slot.
  if (it == state_.merchants.end() || kind < '0' || kind >= '0' + static_cast<int>(it->second.photos.size())) {
    return std::nullopt;
  }
  const MerchantPhoto& photo = it->second.photos[static_cast<size_t>(kind - '0')];
  if (photo.image.empty()) return std::nullopt;
  OutgoingReply reply;
  reply.contentType = photo.contentType;
  reply.body.assign(photo.image.begin(), photo.image.end());
  return reply;
}

GatewayCore::Resolution GatewayCore::resolveSession(const IncomingRequest& request) {
  Resolution resolution;
  auto sessionId = findHeader(request.headers, "X-VLSessionID");
  auto exchangeText = findHeader(request.headers, "X-VLKeyExchange");
  GatewaySession* session = sessionId ? state_.sessions.find(*sessionId) : nullptr;

  std::optional<KeyExchange> exchange;
  if (exchangeText) exchange = readKeyExchange(*exchangeText, privatePem_);

  if (exchange) {
    resolution.keyExchanged = true;
    if (session != nullptr) {
      // The app encrypts a request's fields before it makes the key that request carries,
      // so its fields are still under the key being replaced.
      session->previousKey = session->key;
      session->key = exchange->sessionKey;
      // After an exchange from K1 to K2, fields are tried with K1 first and then K2, and K1 stays
      // on the session as previousKey.
      resolution.fieldKeys = {*session->previousKey, session->key};
    } else {
      const std::string udid = findHeader(request.headers, "X-VLTUDID").value_or("");
      // Without a session, an exchange creates one for the device's X-VLTUDID, or for an empty id
      // if that header is missing.
      session = &state_.sessions.create(udid, exchange->sessionKey);
      resolution.fieldKeys = {session->key};
    }
  } else if (session != nullptr) {
    resolution.fieldKeys = {session->key};
  }
  // An exchange that does not read leaves the client with a key the gateway cannot know.
  resolution.needsKeyExchange = session == nullptr || (exchangeText && !exchange);
  resolution.session = session;
  return resolution;
}

OutgoingReply GatewayCore::answer(const IncomingRequest& request, ReceivedRequest& entry) {
  entry.action = request.action;
  entry.headers = request.headers;
  entry.files = request.files;
  for (const auto& [name, value] : request.fields) entry.rawFields[name] = value;

  const std::optional<platform::Value> headerProblem = checkHeaders(request.headers);
  Resolution resolution;
  // A header problem skips session lookup, so no session header goes back and fieldKeys stays
  // empty; any non-empty encrypted field is then logged as undecryptable.
  if (!headerProblem) resolution = resolveSession(request);
  entry.keyExchanged = resolution.keyExchanged;
  const ActionSpec* spec = registry_.find(request.action);
  std::map<std::string, std::string> fields = readFields(request, spec, resolution, entry);

  OutgoingReply reply;
  // Delays and replacements are drawn separately, so one request can be both held back and
  // replaced; entry.fault then reads like "delay 200 ms, HTTP status 503".
  if (auto delay = faults_.takeDelay(request.action)) {
    reply.delay = delay->delay;
    entry.fault = delay->describe();
  }
  GatewaySession* session = resolution.session;
  std::optional<platform::Value> data;
  // A replacing fault takes precedence over a header problem, and a header problem takes
  // precedence over the action handler.
  if (auto fault = faults_.takeReplacement(request.action)) {
    entry.fault += (entry.fault.empty() ? "" : ", ") + fault->describe();
    data = applyFault(*fault, session, reply);
  } else if (headerProblem) {
    data = *headerProblem;
  } else {
    data = actionReply(request, spec, resolution, std::move(fields), entry);
  }

  if (session != nullptr) {
    reply.headers.emplace_back("X-VLSessionID", session->id);
    // Depending on terminalIdBeforeLogin, the terminal id is sent from the first reply on, or only
    // once a merchant is logged in on the session.
    if (state_.terminalIdBeforeLogin || !session->merchantAccount.empty()) {
      reply.headers.emplace_back("X-VLTerminalUserID", state_.terminalUserIdFor(session->udid));
    }
    entry.sessionId = session->id;
    entry.merchantAccount = session->merchantAccount;
  }
  entry.httpStatus = reply.status;
  // Raw-body faults return no data, so entry.reply stays null, responseCode stays empty, and the
  // body applyFault wrote is kept.
  if (data) {
    entry.reply = *data;
    entry.responseCode = data->value("responseCode", "");
    reply.body = render(*data);
    if (bytecode_) reply.contentType = "application/octet-stream";
  }
  return reply;
}

std::optional<platform::Value> GatewayCore::checkHeaders(const HeaderList& headers) const {
  // The version must equal kProtocolVersion exactly, and a missing header reads as empty. The
  // request also needs a non-empty X-VLTUDID plus a non-empty X-IMEI or X-MAC, or it fails with
  // 96.
  if (findHeader(headers, "X-VLVersion").value_or("") != kProtocolVersion) {
    return failure("97", "客户端版本不匹配");
  }
  if (!hasValue(headers, "X-VLTUDID") || !(hasValue(headers, "X-IMEI") || hasValue(headers, "X-MAC"))) {
    return failure("96", "请求头不完整");
  }
  return std::nullopt;
}

std::map<std::string, std::string> GatewayCore::readFields(const IncomingRequest& request, const ActionSpec* spec,
                                                           const Resolution& resolution, ReceivedRequest& entry) {
  std::map<std::string, std::string> plain;
  for (const auto& [name, value] : request.fields) {
    const bool encrypted = spec != nullptr && contains(spec->encryptedFields, name);
    std::optional<std::string> text;
    // An empty value passes through unchanged even when it is declared encrypted. Otherwise keys
    // are tried in fieldKeys order and the first that decrypts wins. A field no key decrypts is
    // logged as sent, marked undecryptable and left out of the returned map.
    if (!encrypted || value.empty()) {
      text = value;
    } else {
      for (const auto& key : resolution.fieldKeys) {
        if ((text = decryptField(key, value))) break;
      }
    }
    if (text) {
      plain[name] = *text;
      entry.fields[name] = *text;
    } else {
      entry.undecryptableFields.push_back(name);
      entry.fields[name] = value;
    }
  }
  return plain;
}

std::optional<platform::Value> GatewayCore::applyFault(const Fault& fault, GatewaySession* session,
                                                       OutgoingReply& reply) {
  switch (fault.kind) {
    case Fault::Kind::responseCode: {
      platform::Value data = {{"responseCode", fault.code}};
      if (fault.message) data["errMessage"] = *fault.message;
      // An expired login is expired on the gateway too.
      if (fault.code == "99" && session != nullptr) session->merchantAccount.clear();
      return data;
    }
    case Fault::Kind::httpStatus:
      reply.status = fault.httpStatus;
      reply.contentType = "text/html";
      reply.body = "<html><body>HTTP " + std::to_string(fault.httpStatus) + "</body></html>";
      return std::nullopt;
    case Fault::Kind::malformedBody:
      reply.body = malformedBody(fault.body);
      return std::nullopt;
    case Fault::Kind::delay:
      break;
  }
  return std::nullopt;
}

platform::Value GatewayCore::actionReply(const IncomingRequest& request, const ActionSpec* spec,
                                         Resolution& resolution, std::map<std::string, std::string> fields,
                                         ReceivedRequest& entry) {
  // Checks run in this order: unknown action 98, missing or stale key S131, missing or empty
  // required field 96, no login 99, and only then the handler. Any std::exception a handler throws
  // becomes 91.
  if (spec == nullptr) return failure("98", "不支持的请求");
  if (resolution.needsKeyExchange || !entry.undecryptableFields.empty()) {
    return failure("S131", kKeyExchangeNeededText);
  }
  for (const auto& name : spec->requiredFields) {
    auto it = fields.find(name);
    if (it == fields.end() || it->second.empty()) return failure("96", "请求参数不完整");
  }
  // This is reached only when needsKeyExchange is false, which means a session exists.
  GatewaySession& session = *resolution.session;
  if (spec->needsLogin && state_.merchantOf(session) == nullptr) return failure("99", kLoginExpiredText);
  ActionContext context(request, std::move(fields), session, state_);
  try {
    return spec->handle(context);
  } catch (const std::exception&) {
    return failure("91", "系统繁忙，请稍后再试");
  }
}

std::string GatewayCore::render(const platform::Value& data) const {
  std::string source = luaReplySource(data);
  if (!bytecode_) return source;
  auto chunk = luaCompile(source);
  return chunk ? *chunk : source;
}

}  // namespace sim
