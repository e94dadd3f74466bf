#pragma once
// The prompt to enter the PIN on the reader itself. It moves on ("toLastStep2") once the
// reading session is about to encrypt, that is once the PIN and the chip step are done.
#include <memory>

#include "app/swiper/swiper_delegates.h"
#include "platform/ui/view_controller.h"

class SwipeWizardsController;
class VLSwiperContext;

class BluetoothPasswordInputViewController : public platform::ViewController, public VLSwiperContextDelegate {
 public:
  static constexpr const char* kSceneId = "indicateInputPinOnSwiper";
  static constexpr const char* kPromptText = "请在刷卡器上输入密码";

  BluetoothPasswordInputViewController();
  ~BluetoothPasswordInputViewController() override;

  const std::shared_ptr<VLSwiperContext>& swiperContext() const { return swiperContext_; }
  // Also joins the context's delegates.
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context);

  std::optional<bool> processWillBeginEncrypt(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) override;

  SwipeWizardsController* wizardCtrl() const;
  void loadView() override;
  void didMoveToParentViewController(platform::ViewController* parent) override;
  void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

 private:
  std::shared_ptr<VLSwiperContext> swiperContext_;
};
