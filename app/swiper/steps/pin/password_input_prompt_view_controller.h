#pragma once
// The phone PIN pad of the swipe wizard, for readers that cannot take the PIN themselves. It
// shows the amount and twelve keys whose titles ("0" to "9", "." and a blank decoy) change
// places every time the pad is loaded, collects exactly six digits and hands them to the
// wizard's reading session, then moves on to the waiting screen ("toLastStep").
#include <memory>
#include <string>
#include <vector>

#include "app/swiper/swiper_delegates.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform
class SwipeWizardsController;
class VLAlertController;
class VLSwiperContext;

class PasswordInputPromptViewController : public platform::ViewController, public VLSwiperContextDelegate {
 public:
  static constexpr const char* kSceneId = "inputPin";
  static constexpr const char* kCorrectTitle = "退格";
  static constexpr const char* kCancelTitle = "清空";
  static constexpr const char* kSubmitTitle = "确认";
  static constexpr const char* kFinishDealTitle = "取消交易";

  PasswordInputPromptViewController();
  ~PasswordInputPromptViewController() override;

  int32_t pwdLength() const { return pwdLength_; }
  const std::shared_ptr<VLSwiperContext>& swiperContext() const { return swiperContext_; }
  // Also joins the context's delegates (and leaves the old one's).
  void setSwiperContext(std::shared_ptr<VLSwiperContext> context);
  const std::string& plaintAmount() const { return plaintAmount_; }
  void setPlaintAmount(std::string amount) { plaintAmount_ = std::move(amount); }
  const std::shared_ptr<platform::Label>& amountLabel() const { return amountLabel_; }
  const std::vector<std::shared_ptr<platform::Button>>& numberButtons() const { return numberButtons_; }
  const std::vector<std::shared_ptr<platform::ImageView>>& pwdIndecater() const { return pwdIndecater_; }
  const std::string& currentPwd() const { return currentPwd_; }

  static std::vector<std::string> randomizedArray(std::vector<std::string> array);

  void numberBtnTouchHandler(platform::Button& button);
  void insertNewPwdNumberChart(int32_t digit);
  void removeLastNumberChart();
  void correctBtnTouchHandler();
  void cancelBtnTouchHandler();
  void submitBtnTouchHandler();
  void finishDealBtnTouchHandler();

  std::optional<bool> processWillBeginEncrypt(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override { return true; }
  std::optional<bool> processWillCalMac(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override { return true; }
  std::optional<bool> processWillGenXML(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override { return true; }

  SwipeWizardsController* wizardCtrl() const;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didMoveToParentViewController(platform::ViewController* parent) override;
  void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

 private:
  void showAlert(const std::string& message);

  int32_t pwdLength_ = 6;
  std::shared_ptr<VLSwiperContext> swiperContext_;
  std::string plaintAmount_;
  std::shared_ptr<platform::Label> amountLabel_;
  std::vector<std::shared_ptr<platform::Button>> numberButtons_;
  std::vector<std::shared_ptr<platform::ImageView>> pwdIndecater_;
  std::string currentPwd_;
  std::shared_ptr<VLAlertController> alerts_;
};
