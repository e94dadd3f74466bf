#pragma once
// An on/off switch; a person's toggle sends valueChanged.
#include "platform/ui/control.h"

namespace platform {

class Switch : public Control {
 public:
  Switch();
  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false) { on_ = on; }
  // A person's flick of the switch; false when it is disabled.
  bool toggle();

  void describe(ScreenText& out) const override;

 private:
  bool on_ = false;
};

}  // namespace platform
