/*
 * Derives one control state from the enabled, highlighted and selected flags, and keeps a list of
 * event actions tagged with ids. Actions are sent in registration order through the overridable
 * sendAction.
 */
#include "platform/ui/control.h"

#include <algorithm>

namespace platform {

// One state wins, in the order disabled, highlighted, selected, normal; for example, a disabled
// control that is also selected reports disabled.
ControlState Control::state() const {
  if (!enabled_) return ControlState::disabled;
  if (highlighted_) return ControlState::highlighted;
  if (selected_) return ControlState::selected;
  return ControlState::normal;
}

int Control::addAction(ControlEvent event, ControlAction action) {
  // An empty action is refused with id 0. Ids start at 1 and only increase, so 0 never names a
  // registered action and a removed id is not handed out again.
  if (!action) return 0;
  const int id = nextId_++;
  actions_.push_back({id, event, std::move(action)});
  return id;
}

void Control::removeAction(int id) {
  actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [id](const auto& a) { return a.id == id; }),
                 actions_.end());
}

void Control::removeActions(ControlEvent event) {
  actions_.erase(
      std::remove_if(actions_.begin(), actions_.end(), [event](const auto& a) { return a.event == event; }),
      actions_.end());
}

bool Control::hasActions(ControlEvent event) const {
  return std::any_of(actions_.begin(), actions_.end(), [event](const auto& a) { return a.event == event; });
}

void Control::sendActionsForControlEvents(ControlEvent event) {
  // A copy: an action may add or remove actions, or release the control's owner.
  std::vector<ControlAction> due;
  for (const auto& a : actions_) {
    if (a.event == event) due.push_back(a.action);
  }
  // Keeps the control alive while its actions run; a control not owned by a shared_ptr locks to
  // null and nothing is held.
  auto keep = weak_from_this().lock();
  for (const auto& action : due) sendAction(action, event);
}

}  // namespace platform
