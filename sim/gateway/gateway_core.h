#pragma once
// The gateway's logic behind the listener: header checks, sessions and key exchange, field
// decryption, injected faults, the action handlers and the Lua reply. Thread-safe: every
// request is answered under one lock, so handlers need no locking of their own.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/gateway/action_registry.h"
#include "sim/gateway/fault_plan.h"
#include "sim/gateway/gateway_state.h"
#include "sim/gateway/http_exchange.h"

namespace sim {

class GatewayCore {
 public:
  using Observer = std::function<void(const ReceivedRequest&)>;

  GatewayCore();

  // Answers a POST to an action and logs it.
  OutgoingReply handlePost(const IncomingRequest& request);
  // Answers a GET under the base path (stored photos); nullopt when nothing is there.
  std::optional<OutgoingReply> handleGet(const std::string& path);

  // Runs `f` with the state, the actions and the faults under the lock.
  template <typename F>
  auto locked(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(state_, registry_, faults_);
  }

  void setBytecodeReplies(bool on);
  void setObserver(Observer observer);
  std::vector<ReceivedRequest> log() const;
  void clearLog();

 private:
  struct Resolution;
  OutgoingReply answer(const IncomingRequest& request, ReceivedRequest& entry);
  std::optional<platform::Value> checkHeaders(const HeaderList& headers) const;
  Resolution resolveSession(const IncomingRequest& request);
  // Field texts, decrypted where the action declares them encrypted.
  std::map<std::string, std::string> readFields(const IncomingRequest& request, const ActionSpec* spec,
                                                const Resolution& resolution, ReceivedRequest& entry);
  // The reply data of a replacing fault; nullopt when the fault writes a raw reply instead.
  std::optional<platform::Value> applyFault(const Fault& fault, GatewaySession* session, OutgoingReply& reply);
  platform::Value actionReply(const IncomingRequest& request, const ActionSpec* spec, Resolution& resolution,
                              std::map<std::string, std::string> fields, ReceivedRequest& entry);
  std::string render(const platform::Value& data) const;

  mutable std::mutex mutex_;
  GatewayState state_;
  ActionRegistry registry_;
  FaultPlan faults_;
  std::vector<ReceivedRequest> log_;
  Observer observer_;
  bool bytecode_ = false;
  std::string privatePem_;
};

}  // namespace sim
