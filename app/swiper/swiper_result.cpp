/*
 * Builds results through small factories and turns codes into text for the user. message() prefers
 * a stored message and otherwise falls back to codeDescription(). That looks up textForCode and,
 * for a code with no text, logs it and counts an analytics event before returning a generic
 * failure text. Properties live in a map that is created only when the first value is stored.
 */
#include "app/swiper/swiper_result.h"

#include "app/core/app/usage_analytic_manager.h"
#include "app/core/util/log_manager.h"

VLSwiperResult::VLSwiperResult(int32_t code, std::optional<std::string> message, std::any value)
    : code_(code), message_(std::move(message)), value_(std::move(value)) {}

VLSwiperResultRef VLSwiperResult::successResult(std::any value) {
  return std::make_shared<VLSwiperResult>(VLSwiperResultSuccess, std::nullopt, std::move(value));
}

VLSwiperResultRef VLSwiperResult::failResult(std::any value) {
  return std::make_shared<VLSwiperResult>(VLSwiperResultFailed, std::nullopt, std::move(value));
}

VLSwiperResultRef VLSwiperResult::failResultWithCode(int32_t code) {
  return std::make_shared<VLSwiperResult>(code, std::nullopt, std::any());
}

VLSwiperResultRef VLSwiperResult::failResultWithMsg(std::string message) {
  return std::make_shared<VLSwiperResult>(VLSwiperResultFailed, std::move(message), std::any());
}

VLSwiperResultRef VLSwiperResult::resultWithCode(int32_t code) {
  // For example, 7 gives a result with code 7 and no message or value, so isCanceled() is true and
  // message() falls back to the generic text.
  return code == VLSwiperResultSuccess ? successResult() : failResultWithCode(code);
}

std::optional<std::string> VLSwiperResult::stringValue() const {
  if (auto s = std::any_cast<std::string>(&value_)) return *s;
  // A null const char* gives no text instead of being dereferenced.
  if (auto c = std::any_cast<const char*>(&value_)) return *c ? std::optional<std::string>(*c) : std::nullopt;
  return std::nullopt;
}

std::string VLSwiperResult::message() const {
  if (message_) return *message_;
  return codeDescription();
}

std::optional<std::string> VLSwiperResult::textForCode(int32_t code) {
  switch (code) {
    case VLSwiperResultTimeout: return "刷卡设备操作超时";
    case VLSwiperResultLowBattery: return "设备低电量,请充电后重试";
    case VLSwiperResultNotConnected: return "设备未连接";
    case VLSwiperResultBluetoothUnsupported: return "仅支持蓝牙4.0以上版本，当前设备不支持";
    case VLSwiperResultBluetoothOff: return "请打开蓝牙设置";
    case VLSwiperResultInsertICCard: return "该卡片为IC卡，请将卡片插入卡槽";
    case VLSwiperResultEMVFailed: return "IC卡EMV交易失败";
    case VLSwiperResultInvalidCard: return "无效卡";
    default: return std::nullopt;
  }
}

std::string VLSwiperResult::codeDescription() const {
  if (auto text = textForCode(code_)) return *text;
  // Codes without a text of their own are counted, so that unexplained failures show up.
  VLLog("VLSwiperResult codeDescription :%d", code_);
  UsageAnalyticManager::eventCount("TipsSwiperErr", "操作失败，codeDescription :" + std::to_string(code_));
  return "操作失败";
}

void VLSwiperResult::setProperty(std::any value, const std::string& key) {
  // An empty std::any is dropped, so a key that was set never reads back as empty. The map is
  // created on the first stored value, and that is what hasProperties() reports.
  if (!value.has_value()) return;
  if (!properties_) properties_.emplace();
  (*properties_)[key] = std::move(value);
}

std::any VLSwiperResult::propertyForKey(const std::string& key) const {
  if (!properties_) return {};
  auto it = properties_->find(key);
  return it == properties_->end() ? std::any() : it->second;
}
