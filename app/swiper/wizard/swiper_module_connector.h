#pragma once
// The module that connects a card reader without reading a card: the merchant picks and
// connects a reader in the swipe wizard, the reader is remembered as the last one and an alert
// confirms. A reader that is already connected is dropped only after the merchant confirms.
// Main thread only.
#include <memory>
#include <string>

#include "app/core/modules/dynamic_module_connector.h"
#include "app/swiper/wizard/swipe_wizards_controller.h"

class VLAlertController;

class SwiperModuleConnector : public DynamicModuleConnector, public SwipeWizardsControllerDelegate {
 public:
  SwiperModuleConnector() = default;
  explicit SwiperModuleConnector(const platform::Value& define) : DynamicModuleConnector(define) {}
  ~SwiperModuleConnector() override;

  std::shared_ptr<VLAlertController> alertCtrl();
  // Always true.
  bool activityWithCurrentContainerController(const std::shared_ptr<platform::ViewController>& screen) override;
  void processSeviceDidConnected(const std::shared_ptr<VLSwiperContext>& context);
  void alerCanncelHandler();
  void alerDisconnectAndContinueHandler();
  void moduleConnectFinsished();
  void openSwipeWizard(const std::shared_ptr<VLSwiperContext>& context);

  void swipeControllerDidFinsishWithResult(SwipeWizardsController& wizard, VLSwiperResultRef result) override;
  std::optional<bool> swipeControllerGotCSN(SwipeWizardsController& wizard, const std::string& csn) override;
  void userDidCancelSwipeController(SwipeWizardsController& wizard) override;

  std::shared_ptr<platform::ViewController> targetCtrl() const { return targetCtrl_.lock(); }
  std::shared_ptr<VLSwiperContext> watingContext() const { return watingContext_.lock(); }
  const std::shared_ptr<SwipeWizardsController>& wizardController() const { return wizardController_; }
  // The connector whose flow runs now.
  static std::shared_ptr<SwiperModuleConnector> runningConnector();

 private:
  // Alert buttons run methods of this object by name.
  std::shared_ptr<platform::Object> alertTarget();
  void alertAfterDismiss(const std::string& title, const std::string& message);

  std::shared_ptr<VLAlertController> alertCtrl_;
  std::weak_ptr<platform::ViewController> targetCtrl_;
  std::weak_ptr<VLSwiperContext> watingContext_;
  std::shared_ptr<SwipeWizardsController> wizardController_;
  std::shared_ptr<platform::Object> alertTarget_;
};
