#pragma once
// The one outcome of a reader operation, its codes, the capability bits a driver declares
// and the connection events a driver reports to its connection service.
//
// Reader framework headers (app/swiper/):
//   swiper_result.h      VLSwiperResult, codes, VLSwiperCapability, VLSwiperConnectState
//   swiper_function.h    VLSwiperFunction (the operations every driver offers), VLSwiperConnectObserver
//   base_swiper.h        VLBaseSwiper, the driver base (one operation at a time, time-outs, gates)
//   swiper_registry.h    drivers created by class name (VL_REGISTER_SWIPER)
//   swiper_delegates.h   VLSwiperDelegate, VLSwiperProcessDelegate, VLSwiperContextDelegate
//   swiper_context.h     VLSwiperContext, VLSwiperDevice
//   swiper_service.h     VLSwiperService
//   swiper_selector_model.h  SwiperSelectorModel, SwiperSelectorModelImp
//   swiper_process.h     VLSwiperProcess, the reading-session state machine
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

enum VLSwiperResultCode : int32_t {
  VLSwiperResultSuccess = 1,
  VLSwiperResultBusy = 2,
  VLSwiperResultFailed = 3,
  VLSwiperResultTimeout = 4,
  VLSwiperResultLowBattery = 6,
  VLSwiperResultCanceled = 7,
  VLSwiperResultNotConnected = 8,
  VLSwiperResultBluetoothUnsupported = 9,
  VLSwiperResultBluetoothOff = 10,
  VLSwiperResultBluetoothUnauthorized = 11,
  VLSwiperResultInsertICCard = 12,
  VLSwiperResultUnknownError = 13,
  VLSwiperResultEMVFailed = 14,
  VLSwiperResultInvalidCard = 15,
};

// Bits of VLBaseSwiper::capability(); fixed when the driver is created.
enum VLSwiperCapability : int32_t {
  VLSwiperCapabilityAudio = 1,
  VLSwiperCapabilityBluetooth = 2,
  VLSwiperCapabilityPinOnReader = 4,
  VLSwiperCapabilityMagcard = 8,
  VLSwiperCapabilityICCard = 16,
  VLSwiperCapabilityPinInEMV = 32,
  VLSwiperCapabilityPrint = 64,
};

// First argument of VLSwiperConnectObserver::connectStateChanged.
enum VLSwiperConnectState : uint32_t {
  VLSwiperConnectStatePlugged = 1,
  VLSwiperConnectStateDisconnected = 2,
  VLSwiperConnectStateConnecting = 3,
  VLSwiperConnectStateConnected = 4,
  VLSwiperConnectStateConnectFailed = 5,
};

class VLSwiperResult;
using VLSwiperResultRef = std::shared_ptr<VLSwiperResult>;

// Code and value never change after construction. `value` holds whatever the operation
// produced: a std::string (serial, cipher text, MAC, message text, failure detail) or a
// std::shared_ptr<SwipeInfo> (the record of a swipe). Results travel as VLSwiperResultRef;
// a null ref is "no result", which every receiver treats as a failure that is not a cancel.
class VLSwiperResult {
 public:
  // initWithCode:message:value:. An empty optional message means "none stored".
  VLSwiperResult(int32_t code, std::optional<std::string> message, std::any value);

  static VLSwiperResultRef successResult(std::any value = {});
  static VLSwiperResultRef failResult(std::any value);
  static VLSwiperResultRef failResultWithCode(int32_t code);
  static VLSwiperResultRef failResultWithMsg(std::string message);
  // 1 gives a success without value; any other code a failure with that code.
  static VLSwiperResultRef resultWithCode(int32_t code);

  int32_t code() const { return code_; }
  bool isSuccess() const { return code_ == VLSwiperResultSuccess; }
  bool isCanceled() const { return code_ == VLSwiperResultCanceled; }

  const std::any& value() const { return value_; }
  // The value as text when it is one (std::string or const char*).
  std::optional<std::string> stringValue() const;
  // The value as a shared object of type T, null when it holds something else.
  template <class T>
  std::shared_ptr<T> objectValue() const {
    if (auto p = std::any_cast<std::shared_ptr<T>>(&value_)) return *p;
    return nullptr;
  }

  // The stored message, else codeDescription() (which reports unclassified codes to
  // analytics on every read).
  std::string message() const;
  bool hasStoredMessage() const { return message_.has_value(); }
  // Used only by the context's message mapping.
  void setMessage(std::string message) { message_ = std::move(message); }
  // The default text of the code.
  std::string codeDescription() const;
  // The text of a code that has one (4, 6, 8, 9, 10, 12, 14, 15).
  static std::optional<std::string> textForCode(int32_t code);

  // Named extras; a value without content is ignored.
  void setProperty(std::any value, const std::string& key);
  std::any propertyForKey(const std::string& key) const;
  bool hasProperties() const { return properties_.has_value(); }

  const std::any& userInfo() const { return userInfo_; }
  void setUserInfo(std::any info) { userInfo_ = std::move(info); }

 private:
  int32_t code_;
  std::optional<std::string> message_;
  std::any value_;
  std::optional<std::map<std::string, std::any>> properties_;
  std::any userInfo_;
};
