#pragma once
// Faults waiting to hit requests. A fault either replaces the reply (an error code, an HTTP
// status, a malformed body) or holds the reply back (a delay); one of each kind can hit the
// same request. Not thread-safe: the gateway's state lock guards it.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "sim/gateway/gateway_types.h"

namespace sim {

struct Fault {
  enum class Kind { responseCode, httpStatus, malformedBody, delay };
  Kind kind = Kind::responseCode;
  FaultScope scope;
  std::string code;                    // responseCode
  std::optional<std::string> message;  // responseCode: "errMessage", none to leave it out
  int httpStatus = 500;                // httpStatus
  MalformedBody body = MalformedBody::garbage;
  platform::Clock::duration delay{};   // delay

  std::string describe() const;
};

class FaultPlan {
 public:
  void add(Fault fault);
  void clear();
  // The first fault of each sort that matches the action; one-shot faults are used up.
  std::optional<Fault> takeReplacement(const std::string& action);
  std::optional<Fault> takeDelay(const std::string& action);

 private:
  std::optional<Fault> take(const std::string& action, bool delays);
  std::vector<Fault> faults_;
};

}  // namespace sim
