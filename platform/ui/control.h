#pragma once
// A control: a view that is enabled or not, selected or not, and sends actions for events.
#include <functional>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class Control;
using ControlAction = std::function<void(Control& sender)>;

class Control : public View {
 public:
  using View::View;

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool on) { selected_ = on; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool on) { highlighted_ = on; }
  ControlState state() const;
  ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a) { hAlign_ = a; }
  ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a) { vAlign_ = a; }

  // Registers an action for an event; the id removes it again.
  int addAction(ControlEvent event, ControlAction action);
  void removeAction(int id);
  void removeActions(ControlEvent event);
  bool hasActions(ControlEvent event) const;
  // Sends every action registered for `event`, in the order of registration.
  void sendActionsForControlEvents(ControlEvent event);

 protected:
  // Each action passes through here; a control may hold actions back.
  virtual void sendAction(const ControlAction& action, ControlEvent event) { action(*this); }

 private:
  struct Registered {
    int id;
    ControlEvent event;
    ControlAction action;
  };
  std::vector<Registered> actions_;
  int nextId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::center;
  ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::center;
};

}  // namespace platform
