#pragma once
// Alerts and action sheets: a title, a message, optional text fields and a list of actions.
// A person answers by tapping an action; the alert goes away and then the action's handler
// runs, as on the phone.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view_controller.h"

namespace platform {

class TextField;
class AlertController;

enum class AlertControllerStyle { actionSheet, alert };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertAction : public Object {
 public:
  using Handler = std::function<void(AlertAction&)>;
  AlertAction(std::string title, AlertActionStyle style, Handler handler = {});

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  const Handler& handler() const { return handler_; }

 private:
  std::string title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
};

class AlertController : public ViewController {
 public:
  static std::shared_ptr<AlertController> create(std::optional<std::string> title,
                                                 std::optional<std::string> message,
                                                 AlertControllerStyle style = AlertControllerStyle::alert);
  AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
  ~AlertController() override;

  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  void setAlertTitle(std::optional<std::string> t) { alertTitle_ = std::move(t); }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> m) { message_ = std::move(m); }
  AlertControllerStyle preferredStyle() const { return style_; }

  void addAction(std::shared_ptr<AlertAction> action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
  // Alerts only: a text field configured by `configure`.
  void addTextField(const std::function<void(TextField&)>& configure = {});
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

  // A person's tap on the action titled `title`. False when the alert is not on screen (or
  // already going), or has no such enabled action.
  bool tapAction(const std::string& title);
  bool tapActionAt(std::size_t index);

 protected:
  void loadView() override;

 private:
  bool answer(const std::shared_ptr<AlertAction>& action);

  std::optional<std::string> alertTitle_;
  std::optional<std::string> message_;
  AlertControllerStyle style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
  std::vector<std::shared_ptr<TextField>> textFields_;
  bool answered_ = false;
};

}  // namespace platform
