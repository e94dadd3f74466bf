#pragma once
// The screen after the PIN: the reading goes on in the reader while it shows.
#include <memory>

#include "app/swiper/swiper_delegates.h"
#include "platform/ui/view_controller.h"

class VLSwiperContext;

class AfterPwdViewController : public platform::ViewController, public VLSwiperContextDelegate {
 public:
  static constexpr const char* kSceneId = "afterPwd";
  static constexpr const char* kWaitingText = "正在处理交易，请稍候...";

  AfterPwdViewController();
  // Kept, without joining the context's delegates.
  const std::shared_ptr<VLSwiperContext>& swiperContext() const { return swiperContext_; }
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context) { swiperContext_ = std::move(context); }

  void loadView() override;

 private:
  std::shared_ptr<VLSwiperContext> swiperContext_;
};
