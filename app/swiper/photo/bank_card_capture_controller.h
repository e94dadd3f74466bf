#pragma once
// The card photo step: a camera screen that photographs the customer's bank card. It shows the
// camera picture live, takes the next frame when the shutter is pressed, freezes it for the user
// to confirm or take again ("重拍"), and hands the picture to its caller through one completion.
// Payment screens present it on its own; it can also stand as a step of the swipe wizard, and
// then goes on to the swipe prompt when the wizard does.
//
// Scene "BankCardCaptureController" of the storyboard "ControllerCollectionStory". Main thread.
#include <functional>
#include <memory>
#include <variant>

#include "app/swiper/wizard/swiper_wizards_step.h"
#include "platform/camera/capture_session.h"
#include "platform/foundation/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
class NavigationController;
class View;
}  // namespace platform
class CapturePreviewView;

class BankCardCaptureController : public platform::ViewController,
                                  public platform::CaptureVideoDataOutputSampleBufferDelegate,
                                  public VLSwiperWizardsStep {
 public:
  static constexpr const char* kStoryboard = "ControllerCollectionStory";
  static constexpr const char* kScene = "BankCardCaptureController";
  static constexpr int kPreviewTag = 3431;
  // JPEG quality of the picture kept from a preview frame (payment screens recompress it).
  static constexpr double kPictureQuality = 0.9;

  // The picture taken: an image (preview-frame path) or the JPEG bytes of a still picture.
  using CaptureResult = std::variant<std::monostate, platform::ImageRef, platform::Bytes>;
  // (result, cancelled, image): the picture and the image shown; (empty, true, null) on cancel.
  using CompleteHandler = std::function<void(const CaptureResult& result, bool cancelled, platform::ImageRef image)>;

  // A new screen from the storyboard; with a completion the camera starts at once, before the
  // screen is shown. The caller presents the screen and dismisses it in the completion.
  static std::shared_ptr<BankCardCaptureController> defaultInstanceFromStoryBoardWithComplete(CompleteHandler complete);

  BankCardCaptureController();
  ~BankCardCaptureController() override;

  // Keeps the completion (called at most once, then dropped) and resumes the camera.
  void startCaptureCompleteBlock(CompleteHandler complete);
  // Pauses the camera and drops the completion without calling it.
  void stopCapture();
  void pauseCapture();
  void resumeCapture();

  // The shutter, the cancel-or-retake button and the confirm button.
  void takeCaptureTouchHandler(platform::Control* sender);
  void cancelAndRetryBtnTouchHandler(platform::Control* sender);
  void confirmBtnTouchHandler(platform::Control* sender);

  // VLSwiperWizardsStep: stops the camera and pushes the swipe prompt on the wizard.
  void continueWizards() override;
  bool isSuportDisconnect() override { return false; }
  // The wizard that holds the screen, if it sits in one.
  std::shared_ptr<platform::NavigationController> wizardController();

  bool isMoniting() const { return moniting_; }
  bool isCapturing() const { return capturing_; }
  // The still-photo path instead of the preview frame; off unless a caller switches it on.
  bool captureAsPhoto() const { return captureAsPhoto_; }
  void setCaptureAsPhoto(bool on) { captureAsPhoto_ = on; }
  bool is4InchDevice() const { return is4InchDevice_; }
  const CaptureResult& captureResult() const { return captureResult_; }
  platform::Rect lastSampleFrameRect() const { return lastSampleFrameRect_; }
  bool hasCompleteHandler() const { return static_cast<bool>(completeHandler_); }
  // Whether the camera could not be opened (none, or access refused); the screen then says so
  // and offers only "取消".
  bool isCameraUnavailable() const { return cameraUnavailable_; }

  // Made on first use.
  platform::CaptureSessionRef captureSession();
  platform::CaptureDeviceRef captureDevice();
  std::shared_ptr<platform::CaptureStillImageOutput> stillImageOutput();
  platform::CaptureConnectionRef connectionAtStillOutput();

  // Outlets (null until the view has loaded).
  std::shared_ptr<platform::View> vCaptureStageView() const { return stageView_.lock(); }
  std::shared_ptr<platform::Button> vCancelAndRetryBtn() const { return cancelAndRetryBtn_.lock(); }
  std::shared_ptr<platform::Button> vConfirmBtn() const { return confirmBtn_.lock(); }
  std::shared_ptr<platform::Button> shutterButton() const { return shutterBtn_.lock(); }
  std::shared_ptr<platform::ImageView> vConfirmImage() const { return confirmImage_.lock(); }
  std::shared_ptr<CapturePreviewView> previewView() const { return preview_.lock(); }

  // Where a frame of `frameSize` is drawn inside a stage of `stageBounds`: scaled to the
  // stage's width on a 4-inch phone, scaled to fit inside it elsewhere; centred either way.
  static platform::Rect previewFrameRect(platform::Size frameSize, platform::Rect stageBounds, bool is4InchDevice);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void captureOutput(platform::CaptureOutput& output, const platform::SampleBuffer& sampleBuffer,
                     platform::CaptureConnection& connection) override;

 private:
  void initGLKView();
  void setupDeviceConfigration(platform::CaptureDevice& device);
  void setStateConfirmWithCaptureResultImage(platform::ImageRef image);
  void takeStillPicture();
  void stillPictureArrived(std::optional<platform::Bytes> jpeg);
  // Back to the live picture: the button reads "取消", confirm hidden.
  void showPreviewingButtons();
  void removeConfirmImage();
  void showCameraUnavailable();
  // Takes the completion out before calling it, so that whatever it does (dismissing the
  // screen, stopping the camera) cannot call or drop it a second time.
  void complete(const CaptureResult& result, bool cancelled, platform::ImageRef image);

  CompleteHandler completeHandler_;
  platform::Rect lastSampleFrameRect_;
  bool is4InchDevice_ = false;
  bool moniting_ = false;
  bool capturing_ = false;
  bool captureAsPhoto_ = false;
  bool confirming_ = false;
  bool cameraUnavailable_ = false;
  CaptureResult captureResult_;

  platform::CaptureSessionRef captureSession_;
  platform::CaptureDeviceRef captureDevice_;
  std::shared_ptr<platform::CaptureStillImageOutput> stillImageOutput_;
  std::shared_ptr<platform::CaptureVideoDataOutput> frameOutput_;

  std::weak_ptr<platform::NavigationController> wizardController_;
  std::weak_ptr<platform::View> stageView_;
  std::weak_ptr<platform::Button> cancelAndRetryBtn_;
  std::weak_ptr<platform::Button> confirmBtn_;
  std::weak_ptr<platform::Button> shutterBtn_;
  std::weak_ptr<platform::ImageView> confirmImage_;
  std::weak_ptr<CapturePreviewView> preview_;
  std::weak_ptr<platform::Label> unavailableLabel_;
};
