#pragma once
// What an alert shows: a title, a message and its buttons, each naming the method it runs on
// the alert's target.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Object;
}

// One button: its title and the name of the method it performs on the target (empty: none).
class AlertCommandData {
 public:
  explicit AlertCommandData(std::string title, std::string func = {}) : title_(std::move(title)), func_(std::move(func)) {}
  static AlertCommandData initCommand(std::string title, std::string func = {}) {
    return AlertCommandData(std::move(title), std::move(func));
  }

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& func() const { return func_; }
  void setFunc(std::string f) { func_ = std::move(f); }

 private:
  std::string title_;
  std::string func_;
};

class AlertData {
 public:
  AlertData() = default;

  // Title, message, target and buttons in the order given; alertType 2.
  static std::shared_ptr<AlertData> initAlertData(std::weak_ptr<platform::Object> target, std::string title,
                                                  std::string message, std::vector<AlertCommandData> commands);
  // No target and no buttons (the default button "确定" shows).
  static std::shared_ptr<AlertData> initAlertData(std::string title, std::string message);
  // Only the type and the message.
  static std::shared_ptr<AlertData> initAlertDataWithMsg(int32_t type, std::string message);
  // Buttons from items that alternate a button title and the name of its method; a title
  // without a method after it makes no button. alertType 0.
  static std::shared_ptr<AlertData> alertDataTarget(std::weak_ptr<platform::Object> target, std::string title,
                                                    std::string message, const std::vector<std::string>& items);

  // Empty means no title.
  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& message() const { return message_; }
  void setMessage(std::string m) { message_ = std::move(m); }
  // Empty means one default button.
  const std::vector<AlertCommandData>& alertCommandArray() const { return commands_; }
  void setAlertCommandArray(std::vector<AlertCommandData> c) { commands_ = std::move(c); }
  int32_t alertType() const { return alertType_; }
  void setAlertType(int32_t t) { alertType_ = t; }
  std::shared_ptr<platform::Object> mTarget() const { return target_.lock(); }
  void setMTarget(std::weak_ptr<platform::Object> t) { target_ = std::move(t); }
  // While this alert is pending its presenter refuses later alerts, toasts, progress and
  // alert removal.
  bool isMustOperate() const { return mustOperate_; }
  void setIsMustOperate(bool on) { mustOperate_ = on; }
  double leftPadding() const { return leftPadding_; }
  void setLeftPadding(double p) { leftPadding_ = p; }

 private:
  std::string title_;
  std::string message_;
  std::vector<AlertCommandData> commands_;
  int32_t alertType_ = 0;
  std::weak_ptr<platform::Object> target_;
  bool mustOperate_ = false;
  double leftPadding_ = 0;
};
