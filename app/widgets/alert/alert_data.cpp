/*
 * Factories that build AlertData for VLAlertController: each returns a new shared object with only
 * the fields its arguments supply, and the rest keep the class defaults (alertType 0, no target,
 * not must-operate, no padding).
 */
#include "app/widgets/alert/alert_data.h"

#include "app/core/util/log_manager.h"
#include "platform/ui/object.h"

std::shared_ptr<AlertData> AlertData::initAlertData(std::weak_ptr<platform::Object> target, std::string title,
                                                    std::string message, std::vector<AlertCommandData> commands) {
  auto data = std::make_shared<AlertData>();
  data->title_ = std::move(title);
  data->message_ = std::move(message);
  data->target_ = std::move(target);
  // Of these factories, only this one sets type 2, and the two-string overload passes through here
  // and gets it too.
  data->alertType_ = 2;
  data->commands_ = std::move(commands);
  return data;
}

std::shared_ptr<AlertData> AlertData::initAlertData(std::string title, std::string message) {
  // Passes an empty weak target and no commands, so the alert shows the default button and a tap
  // runs nothing.
  return initAlertData({}, std::move(title), std::move(message), {});
}

std::shared_ptr<AlertData> AlertData::initAlertDataWithMsg(int32_t type, std::string message) {
  auto data = std::make_shared<AlertData>();
  data->alertType_ = type;
  data->message_ = std::move(message);
  return data;
}

std::shared_ptr<AlertData> AlertData::alertDataTarget(std::weak_ptr<platform::Object> target, std::string title,
                                                      std::string message, const std::vector<std::string>& items) {
  auto data = std::make_shared<AlertData>();
  data->title_ = std::move(title);
  data->message_ = std::move(message);
  data->target_ = std::move(target);
  for (std::size_t i = 1; i < items.size(); ++i) VLLog("%s", items[i].c_str());
  // Pairs are read from index 0 in steps of two, and the loop stops before an incomplete pair:
  // with five items, items 0 to 3 make two buttons and item 4 is dropped.
  for (std::size_t i = 0; i + 1 < items.size(); i += 2) data->commands_.emplace_back(items[i], items[i + 1]);
  return data;
}
