/*
 * Stores action specs in a map keyed by name, so lookups are exact and names come back sorted.
 */
#include "sim/gateway/action_registry.h"

namespace sim {

// A repeated name overwrites the earlier spec.
void ActionRegistry::add(std::string action, ActionSpec spec) { actions_[std::move(action)] = std::move(spec); }

const ActionSpec* ActionRegistry::find(const std::string& action) const {
  auto it = actions_.find(action);
  return it == actions_.end() ? nullptr : &it->second;
}

std::vector<std::string> ActionRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, spec] : actions_) out.push_back(name);
  return out;
}

}  // namespace sim
