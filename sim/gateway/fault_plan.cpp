/*
 * Describes injected faults for the request log and hands them out. add and clear keep one list in
 * insertion order. The two take calls draw delays and reply replacements from that list
 * separately, so one request can get one of each.
 */
#include "sim/gateway/fault_plan.h"

#include <chrono>

namespace sim {

std::string Fault::describe() const {
  switch (kind) {
    case Kind::responseCode:
      return "responseCode " + code + (message ? " with errMessage" : " without errMessage");
    case Kind::httpStatus:
      return "HTTP status " + std::to_string(httpStatus);
    case Kind::malformedBody:
      switch (body) {
        case MalformedBody::garbage: return "garbage body";
        case MalformedBody::luaSyntaxError: return "Lua syntax error";
        case MalformedBody::dataNotTable: return "data is not a table";
      }
      return "malformed body";
    case Kind::delay:
      return "delay " +
             std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(delay).count()) + " ms";
  }
  return {};
}

void FaultPlan::add(Fault fault) { faults_.push_back(std::move(fault)); }

void FaultPlan::clear() { faults_.clear(); }

std::optional<Fault> FaultPlan::takeReplacement(const std::string& action) { return take(action, false); }

std::optional<Fault> FaultPlan::takeDelay(const std::string& action) { return take(action, true); }

// Scans in insertion order, so the earliest matching fault wins; an empty scope action matches
// every action. The fault is copied before erase because erase invalidates `it`; persistent faults
// stay for later requests.
std::optional<Fault> FaultPlan::take(const std::string& action, bool delays) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if ((it->kind == Fault::Kind::delay) != delays) continue;
    if (!it->scope.action.empty() && it->scope.action != action) continue;
    Fault fault = *it;
    if (!fault.scope.persistent) faults_.erase(it);
    return fault;
  }
  return std::nullopt;
}

}  // namespace sim
