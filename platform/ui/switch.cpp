/*
 * Implements the switch's person-driven toggle and its one screen-text line.
 */
#include "platform/ui/switch.h"

#include "platform/ui/render/screen_text.h"

namespace platform {

Switch::Switch() : Control(Rect{0, 0, 51, 31}) {}

bool Switch::toggle() {
  // A toggle needs the switch enabled, interactive and shown in the tree; setOn, unlike this,
  // sends no valueChanged.
  if (!isEnabled() || !isUserInteractionEnabled() || !isShownInTree()) return false;
  on_ = !on_;
  sendActionsForControlEvents(ControlEvent::valueChanged);
  return true;
}

void Switch::describe(ScreenText& out) const {
  // The label names the switch and the identifier is used without one; with neither, the line
  // reads "switch: on".
  const auto& name = accessibilityLabel().empty() ? accessibilityIdentifier() : accessibilityLabel();
  out.text((name.empty() ? std::string("switch:") : "switch " + name + ":") + (on_ ? " on" : " off") +
           (isEnabled() ? "" : " (disabled)"));
}

}  // namespace platform
