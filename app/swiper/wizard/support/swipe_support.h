#pragma once
// Running the swipe wizard from a screen. A screen that reads a card derives from SwipeSupport
// besides its controller class, names itself in swipeSupportScreen(), and overrides
// swipeControllerCompleteSuccWithResult to use a successful reading:
//
//   class CollectScreen : public VLViewController, public SwipeSupport {
//     platform::ViewController& swipeSupportScreen() override { return *this; }
//     void swipeControllerCompleteSuccWithResult(SwipeWizardsController&, VLSwiperResultRef r) override;
//   };
//   screen->showSwipeWizardWithWhiteAppNames({}, [](SwipeWizardsController& w) { w.setPlaintAmount(1234); });
//
// SwipeSupport owns the wizard, validates the reader serial with the gateway (binding offered),
// remembers the last reader, and turns every outcome into the success hook, an alert with the
// failure's message, or "用户已取消". showWzardAutoConnWithAppNames first reconnects the reader
// remembered in user defaults (a Bluetooth reader is searched for 60 s).
//
// Main thread only. The screen must be owned by a std::shared_ptr.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/swiper/swiper_delegates.h"
#include "app/swiper/validation/csn_validate_controller.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"

class ApplicationData;
class VLAlertController;
class BltSwiperAutoConnect;

namespace platform {
struct Notification;
}

class SwipeSupport : public SwipeWizardsControllerDelegate, public CSNValidateDelegate {
 public:
  using BoundBlock = std::function<void(SwipeWizardsController& wizard)>;
  // The notification a Bluetooth search step posts with the chosen device's name as object.
  static constexpr const char* kNtfBLTDeviceDidSelect = "kNtfBLTDeviceDidSelect";

  SwipeSupport();
  ~SwipeSupport() override;

  // The screen this extension belongs to.
  virtual platform::ViewController& swipeSupportScreen() = 0;

  std::shared_ptr<ApplicationData> appEnverment() const;
  void showSwipeWizardWithWhiteAppNames(const std::set<std::string>& names, BoundBlock boundBlock);
  std::shared_ptr<SwipeWizardsController> preparedWizard();
  void dismssSwipeWizardComplete(std::function<void(SwipeWizardsController*)> complete);
  void bltDeviceDidSelectHandler(const platform::Notification& notification);

  const std::shared_ptr<SwipeWizardsController>& swipeWizard() const { return swipeWizard_; }
  void setSwipeWizard(std::shared_ptr<SwipeWizardsController> wizard) { swipeWizard_ = std::move(wizard); }
  std::shared_ptr<VLAlertController> ctrlAlertCtrl();
  void setCtrlAlertCtrl(std::shared_ptr<VLAlertController> alert) { ctrlAlertCtrl_ = std::move(alert); }
  std::shared_ptr<VLAlertController> wizardAlertCtrl();
  void setWizardAlertCtrl(std::shared_ptr<VLAlertController> alert) { wizardAlertCtrl_ = std::move(alert); }
  // The presenter on whatever the user sees: the wizard's while it is shown, else the screen's.
  std::shared_ptr<VLAlertController> alertCtrl();
  std::shared_ptr<CSNValidateController> csnValidetor();
  void setCsnValidetor(std::shared_ptr<CSNValidateController> validator) { csnValidetor_ = std::move(validator); }

  // The success hook: the result's value is the wizard's result dictionary (platform::Value)
  // or, for card-number-only readings, the card number (std::string).
  virtual void swipeControllerCompleteSuccWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) {}
  void clearAlertAndCancelCsnValidate();

  // --- wizard owner -----------------------------------------------------------------------
  void swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) override;
  void userDidCancelSwipeController(SwipeWizardsController& wizard) override;
  std::optional<bool> swipeControllerGotCSN(SwipeWizardsController& wizard, const std::string& csn) override;

  // --- validator delegate -----------------------------------------------------------------
  unsigned implementedCsnMessages() const override { return kWillRequest | kDidRequest | kDidSuccFinish | kDidFaildFinish; }
  void csnControllerWillReuqestType(CSNValidateController& controller, int64_t type) override;
  void csnControllerDidRequestType(CSNValidateController& controller, int64_t type,
                                   const std::shared_ptr<AlertData>& preparedAlertData) override;
  void csnControllerDidSuccFinsh(CSNValidateController& controller) override;
  void csnControllerDidFaildFinsh(CSNValidateController& controller) override;

  // --- UIViewController(WizardAutoConnect) ------------------------------------------------
  void showWzardAutoConnWithAppNames(const std::set<std::string>& names, BoundBlock boundBlock);
  void cacheLastConnectedSwiperWithSubName(const std::optional<std::string>& name, const std::optional<std::string>& csn);
  void removeCacheLastConnectedSwiper();
  // The running auto-connect attempt, kept until its completion.
  const std::shared_ptr<BltSwiperAutoConnect>& autoConnect() const { return autoConnect_; }

 private:
  std::shared_ptr<SwipeSupport> sharedSupport();

  std::shared_ptr<SwipeWizardsController> swipeWizard_;
  std::shared_ptr<VLAlertController> ctrlAlertCtrl_;
  std::shared_ptr<VLAlertController> wizardAlertCtrl_;
  std::shared_ptr<CSNValidateController> csnValidetor_;
  std::shared_ptr<BltSwiperAutoConnect> autoConnect_;
  // The one observation of kNtfBLTDeviceDidSelect (0 when none); closing the wizard removes
  // only this one, so the screen's other observations (keyboard avoidance) stay.
  uint64_t bltSelectObservation_ = 0;
  // A dismissal is under way: a second outcome of the same reading is dropped.
  bool dismissing_ = false;
};
