#pragma once
// The flow that asks the gateway whether the connected reader (its serial, the CSN) may serve
// the merchant, and offers to bind a reader nobody owns. It never shows anything itself: every
// alert is prepared as AlertData whose buttons run the flow's own steps, and handed to the
// delegate screen, whose VLAlertController shows it. The flow goes on only through those buttons.
//
//   validator_ = CSNValidateController::validateCsn(csn, screen);
//   // screen: waiting text on csnControllerWillReuqestType, the alert on ...preparedAlertData,
//   // continue the wizard on csnControllerDidSuccFinsh, close it on csnControllerDidFaildFinsh.
//
// Main thread only. The delegate keeps the controller alive between flows: a model answered
// with status 0 stays valid for two hours and isValideCsn then saves the request.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/object.h"

class AlertData;
class CSNValidateController;
class VLPOSDeviceModel;

// Request types handed to the delegate.
enum CSNValidateRequestType : int64_t {
  CSNValidateRequestTypeValidate = 0,
  CSNValidateRequestTypeBinding = 1,
};

// Every message is optional. A delegate tells which ones it implements through
// implementedCsnMessages() (all of them by default).
class CSNValidateDelegate {
 public:
  enum Message : unsigned {
    kWillRequest = 1u << 0,
    kDidRequest = 1u << 1,
    kDidSuccFinish = 1u << 2,
    kDidFaildFinish = 1u << 3,
    kDidCancel = 1u << 4,
    kAll = 0x1f,
  };
  virtual ~CSNValidateDelegate() = default;
  virtual unsigned implementedCsnMessages() const { return kAll; }

  // A request starts: show the waiting text (validateRequestMessageByRequestType).
  virtual void csnControllerWillReuqestType(CSNValidateController& controller, int64_t type) {}
  // An alert for the user: remove the waiting view and show it.
  virtual void csnControllerDidRequestType(CSNValidateController& controller, int64_t type,
                                           const std::shared_ptr<AlertData>& preparedAlertData) {}
  virtual void csnControllerDidSuccFinsh(CSNValidateController& controller) {}
  virtual void csnControllerDidFaildFinsh(CSNValidateController& controller) {}
  virtual void csnControllerDidCancelValidate(CSNValidateController& controller) {}
};

class CSNValidateController : public platform::Object {
 public:
  static constexpr const char* kBindingOffer = "刷卡器未绑定，需要立即绑定吗？";
  static constexpr const char* kBindingDone = "刷卡器绑定成功";
  // What a status answer means for the flow: the request failed, the reader may serve, it
  // may be bound now, or it may not serve this merchant.
  enum class Outcome { failed, valid, bindable, refused };
  static Outcome validationOutcome(const VLPOSDeviceModel& model, bool succ);

  // A controller with the delegate, already validating `csn`.
  static std::shared_ptr<CSNValidateController> validateCsn(const std::string& csn,
                                                            const std::weak_ptr<CSNValidateDelegate>& delegate);
  static std::shared_ptr<CSNValidateController> create();
  // The waiting text of a request type.
  static std::string validateRequestMessageByRequestType(int64_t type);

  CSNValidateController();
  ~CSNValidateController() override;

  std::shared_ptr<CSNValidateDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CSNValidateDelegate>& delegate);

  bool isProcessing() const { return isProcessing_; }
  bool isCanncelBinding() const { return isCanncelBinding_; }
  const std::shared_ptr<VLPOSDeviceModel>& deviceModel() const { return deviceModel_; }
  std::optional<std::string> csn() const;
  // A fresh model of the serial (status -1).
  void setCsn(const std::optional<std::string>& csn);
  // The phone was located and the gateway was asked (the reader itself may have been refused).
  bool isValideLocationResult() const;

  // Same reader, answered with status 0 less than two hours ago.
  bool isValideCsn(const std::string& csn) const;
  // Ignored while a validation runs.
  void startValidateWithCsn(const std::string& csn);
  // Ignored when no validation runs. The cancelled request's late answer is dropped: after a
  // cancel the user sees no failure alert.
  void canncelValidateCsn();

  // Steps of the flow; the alert buttons run them by name.
  void proccessBinding();
  void doBindingCsn();
  void deviceCannotUseAlertHandler();
  void finishValidateWorkFlow();
  std::shared_ptr<AlertData> errAlertWithModel(const VLPOSDeviceModel& model, bool succ);

 private:
  bool implements(unsigned message) const;
  void validationDidAnswer(uint64_t flow, bool succ);
  void bindingDidAnswer(uint64_t flow, bool succ);
  void handOver(int64_t type, const std::shared_ptr<AlertData>& data);
  std::shared_ptr<AlertData> alert(const std::string& message,
                                   const std::vector<std::string>& titlesAndMethods);

  bool rspWill_ = false;
  bool rspDid_ = false;
  bool rspSucc_ = false;
  bool rspFaild_ = false;
  bool isProcessing_ = false;
  bool isCanncelBinding_ = false;
  std::weak_ptr<CSNValidateDelegate> delegate_;
  std::shared_ptr<VLPOSDeviceModel> deviceModel_;
  // Identity of the running flow: a cancel or a new start makes older answers stale.
  uint64_t flow_ = 0;
};
