/*
 * Runs the card photo screen: a capture session feeds frames to captureOutput, which draws each
 * one into the preview and, after a shutter press, freezes one as the picture to confirm or
 * retake. Three flags steer this. moniting_ lets frames and presses through and is set only while
 * a session with an input runs; capturing_ marks a pending press; confirming_ decides whether the
 * left button cancels or retakes. The completion is kept by startCaptureCompleteBlock and leaves
 * only through complete, at most once, while stopCapture drops it uncalled. With captureAsPhoto_
 * on, the still output takes the picture instead, and it completes at once with no confirm step.
 */
#include "app/swiper/photo/bank_card_capture_controller.h"

#include <any>

#include "app/core/util/log_manager.h"
#include "app/core/util/rect_fitting.h"
#include "app/swiper/photo/capture_preview_view.h"
#include "app/swiper/steps/swipe/swipe_indicate_view_controller.h"
#include "app/swiper/steps/wizard_step_support.h"
#include "app/widgets/base/vl_base_view_controller.h"
#include "platform/camera/jpeg_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"

namespace {

// Titles of the buttons and the camera-unavailable message; the left button switches between
// kCancelTitle and kRetakeTitle as the screen leaves and enters confirming.
constexpr const char* kCancelTitle = "取消";
constexpr const char* kRetakeTitle = "重拍";
constexpr const char* kConfirmTitle = "确定";
constexpr const char* kShutterTitle = "拍照";
constexpr const char* kCameraUnavailableText = "无法打开相机，请在设置中允许访问相机";

// The storyboard scene.
const bool kSceneRegistered = [] {
  // Registers a factory for the scene when this file's statics are initialised, so
  // Storyboard::instantiate can build the controller from the storyboard and scene names.
  platform::Storyboard::registerScene(BankCardCaptureController::kStoryboard, BankCardCaptureController::kScene,
                                      [] { return std::make_shared<BankCardCaptureController>(); });
  return true;
}();

// A picture kept as an image: its size and its JPEG bytes (there are no pixels to draw here).
platform::ImageRef imageOfJpeg(const platform::Bytes& jpeg) {
  // jpegSize yields the width and height read from the bytes, or nothing when they cannot be read;
  // then no image is made, and callers treat null as a failed picture.
  auto size = platform::jpegSize(jpeg);
  if (!size) return nullptr;
  return platform::Image::blank({static_cast<double>(size->first), static_cast<double>(size->second)}, {}, jpeg);
}

}  // namespace

std::shared_ptr<BankCardCaptureController> BankCardCaptureController::defaultInstanceFromStoryBoardWithComplete(
    CompleteHandler complete) {
  (void)kSceneRegistered;
  // The cast gives null if the scene builds some other type; the completion is then neither kept
  // nor called, and null goes back to the caller.
  auto screen = std::dynamic_pointer_cast<BankCardCaptureController>(platform::Storyboard::instantiate(kStoryboard, kScene));
  // Starting here means the camera may run before loadView, so showCameraUnavailable can run with
  // no label yet; cameraUnavailable_ lets viewDidLoad repeat it.
  if (screen && complete) screen->startCaptureCompleteBlock(std::move(complete));
  return screen;
}

BankCardCaptureController::BankCardCaptureController() = default;

BankCardCaptureController::~BankCardCaptureController() {
  // Stops the session only if captureSession() ever built one; nothing new is made on the way out.
  if (captureSession_) captureSession_->stopRunning();
}

// ---- camera -------------------------------------------------------------------------------

platform::CaptureDeviceRef BankCardCaptureController::captureDevice() {
  // The test is on the member, so a null device is not cached and is asked for again on the next
  // call.
  if (!captureDevice_) captureDevice_ = platform::CaptureDevice::defaultDeviceWithMediaType(platform::MediaType::video);
  return captureDevice_;
}

std::shared_ptr<platform::CaptureStillImageOutput> BankCardCaptureController::stillImageOutput() {
  if (!stillImageOutput_) stillImageOutput_ = std::make_shared<platform::CaptureStillImageOutput>();
  return stillImageOutput_;
}

platform::CaptureConnectionRef BankCardCaptureController::connectionAtStillOutput() {
  // Returns the first connection that has a video input port, or null when none has one.
  for (const auto& connection : stillImageOutput()->connections()) {
    for (auto type : connection->inputPortMediaTypes()) {
      if (type == platform::MediaType::video) return connection;
    }
  }
  return nullptr;
}

platform::CaptureSessionRef BankCardCaptureController::captureSession() {
  // The session is built once and cached even without an input, so every later resumeCapture finds
  // the same empty input list and shows the unavailable message again.
  if (captureSession_) return captureSession_;
  auto session = std::make_shared<platform::CaptureSession>();
  // The inputs, the outputs and the device setup all go between beginConfiguration and
  // commitConfiguration, so the session takes them as one change.
  session->beginConfiguration();
  session->setSessionPreset(platform::kCaptureSessionPresetPhoto);

  // No camera, or access refused: the session gets no input rather than a missing one, and the
  // screen tells the user when it would start.
  auto device = captureDevice();
  std::shared_ptr<platform::CaptureDeviceInput> input;
  if (device) {
    platform::Error error;
    input = platform::CaptureDeviceInput::deviceInputWithDevice(device, &error);
    if (!input) VLLog("camera input refused: %s", error.description().c_str());
  }
  // canAddInput guards the add; an input that was refused is logged above and simply left out.
  if (input && session->canAddInput(input)) session->addInput(input);

  frameOutput_ = std::make_shared<platform::CaptureVideoDataOutput>();
  // Late frames are dropped rather than queued, and each frame that reaches captureOutput arrives
  // in BGRA.
  frameOutput_->setAlwaysDiscardsLateVideoFrames(true);
  frameOutput_->setPixelFormat(platform::PixelFormat::bgra32);
  // Passed as a weak reference, so the output holds no owning reference to the controller.
  frameOutput_->setSampleBufferDelegate(weakAs<BankCardCaptureController>());
  if (session->canAddOutput(frameOutput_)) session->addOutput(frameOutput_);
  auto connections = frameOutput_->connections();
  // Only the first connection of the frame output is turned to portrait; with no connection,
  // nothing is turned.
  if (!connections.empty()) connections.front()->setVideoOrientation(platform::VideoOrientation::portrait);

  auto still = stillImageOutput();
  if (session->canAddOutput(still)) session->addOutput(still);
  // Device settings are applied only when an input was made, which also means device is non-null
  // here.
  if (input) setupDeviceConfigration(*device);
  session->commitConfiguration();
  captureSession_ = session;
  return captureSession_;
}

void BankCardCaptureController::setupDeviceConfigration(platform::CaptureDevice& device) {
  // Each setting takes its own lock and releases it; if locking fails, that setting is skipped and
  // the device keeps its current mode.
  if (device.hasFlash() && device.lockForConfiguration()) {
    device.setFlashMode(platform::CaptureFlashMode::off);
    device.unlockForConfiguration();
  }
  if (device.isFocusModeSupported(platform::CaptureFocusMode::continuousAutoFocus) && device.lockForConfiguration()) {
    device.setFocusMode(platform::CaptureFocusMode::continuousAutoFocus);
    device.unlockForConfiguration();
  }
}

void BankCardCaptureController::startCaptureCompleteBlock(CompleteHandler complete) {
  completeHandler_ = std::move(complete);
  // Even when no camera can start, the completion is kept, so the user's cancel still reports
  // through it.
  resumeCapture();
}

void BankCardCaptureController::stopCapture() {
  pauseCapture();
  // The completion is dropped after pausing, so it is never called from here.
  completeHandler_ = nullptr;
}

void BankCardCaptureController::pauseCapture() {
  if (captureSession_ && captureSession_->isRunning()) captureSession_->stopRunning();
  // Clearing moniting_ makes captureOutput ignore frames still delivered and makes the shutter
  // ignore presses; on the still path a pending press stays set until its picture arrives.
  moniting_ = false;
  // A picture asked for from the preview is not taken once the camera stops.
  if (!captureAsPhoto_) capturing_ = false;
}

void BankCardCaptureController::resumeCapture() {
  auto session = captureSession();
  // No input means there is no camera or access was refused: the message is shown and moniting_
  // stays false, so the shutter does nothing.
  if (session->inputs().empty()) {
    showCameraUnavailable();
    return;
  }
  // Calling this again while the session runs only sets the flag again.
  if (!session->isRunning()) session->startRunning();
  moniting_ = true;
}

void BankCardCaptureController::showCameraUnavailable() {
  // The flag outlives a view that has not loaded yet; the label is null until loadView, and
  // viewDidLoad repeats this call.
  cameraUnavailable_ = true;
  if (auto label = unavailableLabel_.lock()) label->setHidden(false);
  showPreviewingButtons();
}

// ---- frames -------------------------------------------------------------------------------

platform::Rect BankCardCaptureController::previewFrameRect(platform::Size frameSize, platform::Rect stageBounds,
                                                           bool is4InchDevice) {
  const platform::Rect frame{0, 0, frameSize.width, frameSize.height};
  // is4InchDevice picks width-filling over fitting the whole frame; captureOutput passes the value
  // viewWillAppear stored.
  return is4InchDevice ? MakeRectFitWidthInsideRect(frame, stageBounds) : MakeRectAspectFitInsideRect(frame, stageBounds);
}

void BankCardCaptureController::captureOutput(platform::CaptureOutput&, const platform::SampleBuffer& sampleBuffer,
                                              platform::CaptureConnection&) {
  // Called for each frame of the video output; frames are ignored while paused, confirming or
  // unavailable, since each of those leaves moniting_ false.
  if (!moniting_ || !sampleBuffer.imageBuffer) return;
  auto stage = vCaptureStageView();
  auto preview = previewView();
  if (!stage || !preview) return;  // the screen has not loaded: nothing to draw on yet
  const auto& frame = sampleBuffer.imageBuffer;
  // The rectangle is kept so that the frozen picture sits exactly where the last live frame was
  // drawn.
  lastSampleFrameRect_ = previewFrameRect({static_cast<double>(frame->width), static_cast<double>(frame->height)},
                                          stage->bounds(), is4InchDevice_);
  preview->drawFrame(frame, lastSampleFrameRect_);

  if (capturing_ && !captureAsPhoto_) {
    // Cleared before encoding, so a frame that fails to encode still ends the press; the user must
    // press again, and the next frame is not tried.
    capturing_ = false;
    // The whole frame becomes the picture, not only the part the stage shows.
    auto jpeg = platform::encodeJpeg(*frame, kPictureQuality);
    auto image = jpeg ? imageOfJpeg(*jpeg) : nullptr;
    if (!image) {
      VLLog("the camera frame could not be kept as a picture");
      return;
    }
    captureResult_ = image;
    // The image serves as captureResult_ and as the frozen picture; setStateConfirm pauses the
    // camera, so no later frame replaces it.
    setStateConfirmWithCaptureResultImage(image);
  }
}

// ---- states -------------------------------------------------------------------------------

void BankCardCaptureController::setStateConfirmWithCaptureResultImage(platform::ImageRef image) {
  // Pausing first stops frames from drawing over the frozen picture, and removeConfirmImage drops
  // any earlier one, so at most one sits on the stage.
  pauseCapture();
  confirming_ = true;
  removeConfirmImage();
  if (auto stage = vCaptureStageView()) {
    auto confirmImage = std::make_shared<platform::ImageView>(image);
    // The same rectangle captureOutput used for the last live frame.
    confirmImage->setFrame(lastSampleFrameRect_);
    confirmImage->setAccessibilityLabel("银行卡照片");
    stage->addSubview(confirmImage);
    confirmImage_ = confirmImage;
  }
  if (auto button = vCancelAndRetryBtn()) {
    button->setTitle(kRetakeTitle);
    button->setHidden(false);
  }
  if (auto button = vConfirmBtn()) button->setHidden(false);
}

void BankCardCaptureController::showPreviewingButtons() {
  // Leaving confirming makes the left button cancel again.
  confirming_ = false;
  // The live picture keeps "取消" on screen: without it a presented camera screen could only be
  // left by taking a picture.
  if (auto button = vCancelAndRetryBtn()) {
    button->setTitle(kCancelTitle);
    button->setHidden(false);
  }
  if (auto button = vConfirmBtn()) button->setHidden(true);
}

void BankCardCaptureController::removeConfirmImage() {
  if (auto image = confirmImage_.lock()) image->removeFromSuperview();
  confirmImage_.reset();
}

void BankCardCaptureController::complete(const CaptureResult& result, bool cancelled, platform::ImageRef image) {
  // A moved-from std::function is in an unspecified state, so it is set to null explicitly before
  // the call.
  auto handler = std::move(completeHandler_);
  completeHandler_ = nullptr;
  // Nothing is called when no completion is kept.
  if (handler) handler(result, cancelled, std::move(image));
}

// ---- buttons ------------------------------------------------------------------------------

void BankCardCaptureController::takeCaptureTouchHandler(platform::Control*) {
  // Ignored while a press is pending or the camera is not monitoring, so double taps, and taps
  // while confirming or with no camera, do nothing.
  if (capturing_ || !moniting_) return;
  capturing_ = true;
  // On the preview path the press only sets capturing_, and captureOutput takes the next frame.
  if (captureAsPhoto_) takeStillPicture();
}

void BankCardCaptureController::takeStillPicture() {
  std::weak_ptr<BankCardCaptureController> weakSelf = weakAs<BankCardCaptureController>();
  stillImageOutput()->captureStillImageAsynchronouslyFromConnection(
      connectionAtStillOutput(), [weakSelf](std::optional<platform::Bytes> jpeg, std::optional<platform::Error> error) {
        auto self = weakSelf.lock();
        if (!self) return;  // the screen is gone: the picture is dropped
        if (error) VLLog("still picture failed: %s", error->description().c_str());
        self->stillPictureArrived(std::move(jpeg));
      });
}

void BankCardCaptureController::stillPictureArrived(std::optional<platform::Bytes> jpeg) {
  // capturing_ is cleared first in every case, so a failed picture frees the shutter.
  capturing_ = false;
  auto image = jpeg ? imageOfJpeg(*jpeg) : nullptr;
  if (!image) return;  // nothing was taken; the shutter may be pressed again
  // The still path keeps the JPEG bytes rather than an image and completes without a confirm step;
  // complete runs before stopCapture, which would otherwise drop the completion uncalled.
  captureResult_ = *jpeg;
  complete(captureResult_, false, image);
  stopCapture();
}

void BankCardCaptureController::confirmBtnTouchHandler(platform::Control*) {
  // A result is present only after a frozen frame; the image passed on is the one on screen, or
  // null if the confirm view is gone.
  if (!std::holds_alternative<std::monostate>(captureResult_)) {
    auto shown = vConfirmImage();
    complete(captureResult_, false, shown ? shown->image() : nullptr);
    stopCapture();
  } else {
    // With no result, confirm acts like a retake and goes back to the live picture.
    resumeCapture();
    showPreviewingButtons();
  }
  // Runs after either branch, so the frozen picture never stays on the stage.
  removeConfirmImage();
}

void BankCardCaptureController::cancelAndRetryBtnTouchHandler(platform::Control*) {
  // Outside confirming, this button cancels: the completion is called before stopCapture could
  // drop it, and a wizard host is told that the user left the step.
  if (!confirming_) {
    complete(std::monostate{}, true, nullptr);
    stopCapture();
    if (auto wizard = wizardController()) {
      if (auto* host = dynamic_cast<SwipeWizardsStepHost*>(wizard.get())) host->userDidCancelSwipeFromStep();
    }
  } else {
    // The rejected picture is no longer the one taken.
    captureResult_ = std::monostate{};
    // Back to live frames; the shutter works again once resumeCapture sets moniting_.
    resumeCapture();
    showPreviewingButtons();
  }
  removeConfirmImage();
}

// ---- wizard -------------------------------------------------------------------------------

std::shared_ptr<platform::NavigationController> BankCardCaptureController::wizardController() {
  // The cached wizard is used while it lives; otherwise it is looked up again.
  if (auto wizard = wizardController_.lock()) return wizard;
  auto* navigation = navigationController();
  // Only a navigation controller that is also a SwipeWizardsStepHost counts as a wizard; any other
  // gives null.
  if (!navigation || !dynamic_cast<SwipeWizardsStepHost*>(navigation)) return nullptr;
  // shared() gives the owning pointer of the navigation controller itself; it is kept weakly, so
  // this screen does not own its wizard.
  auto wizard = std::static_pointer_cast<platform::NavigationController>(navigation->shared());
  wizardController_ = wizard;
  return wizard;
}

void BankCardCaptureController::continueWizards() {
  // The completion is dropped first; a wizard step reports through the wizard, not through the
  // completion.
  stopCapture();
  auto wizard = wizardController();
  if (!wizard) return;
  auto* host = dynamic_cast<SwipeWizardsStepHost*>(wizard.get());
  // An empty storyboard name on the wizard falls back to the wizard steps' own storyboard.
  const std::string storyboard = wizard->storyboardName().empty() ? wizard_steps::kStoryboard : wizard->storyboardName();
  auto next = platform::Storyboard::instantiate(storyboard, SwipeIndicateViewController::kSceneId);
  if (!next) {
    VLLog("storyboard %s has no scene %s", storyboard.c_str(), SwipeIndicateViewController::kSceneId);
    return;
  }
  // The next step gets the host's swiper context under the shared context key before it is pushed.
  next->setValueForKey(wizard_steps::kContextKey, std::any(host->swiperContext()));
  wizard->pushViewController(next, true);
}

// ---- view ---------------------------------------------------------------------------------

void BankCardCaptureController::loadView() {
  const platform::Rect screen = platform::Screen::main().bounds();
  auto root = std::make_shared<platform::View>(screen);
  root->setBackgroundColor(platform::Color{0, 0, 0, 1});

  // The bottom 168 points hold the buttons; for example, a 568-tall screen gives buttonsTop 400
  // and centreY 484, with the 70-point shutter from y 449 and the 40-point side buttons from y
  // 464.
  const double buttonsTop = screen.height - 168;
  auto stage = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, buttonsTop});
  root->addSubview(stage);
  stageView_ = stage;

  // Centred vertically in the stage (buttonsTop / 2 - 20 for a label 40 tall) with 20-point side
  // margins; hidden until the camera proves unavailable.
  auto unavailable = std::make_shared<platform::Label>(platform::Rect{20, buttonsTop / 2 - 20, screen.width - 40, 40});
  unavailable->setText(kCameraUnavailableText);
  unavailable->setNumberOfLines(0);
  unavailable->setHidden(true);
  stage->addSubview(unavailable);
  unavailableLabel_ = unavailable;

  // Buttons hold a weak reference, so their actions do not keep the controller alive, and a tap
  // after it is gone does nothing.
  std::weak_ptr<BankCardCaptureController> weakSelf = weakAs<BankCardCaptureController>();
  auto makeButton = [&](platform::Rect frame, const char* title, void (BankCardCaptureController::*handler)(platform::Control*)) {
    auto button = std::make_shared<platform::Button>(frame);
    button->setTitle(std::string(title));
    button->addAction(platform::ControlEvent::touchUpInside, [weakSelf, handler](platform::Control& sender) {
      // Calls the chosen member function through the pointer-to-member, passing the tapped
      // control.
      if (auto self = weakSelf.lock()) ((*self).*handler)(&sender);
    });
    root->addSubview(button);
    return button;
  };
  const double centreY = buttonsTop + 84;
  auto shutter = makeButton({screen.width / 2 - 35, centreY - 35, 70, 70}, kShutterTitle,
                            &BankCardCaptureController::takeCaptureTouchHandler);
  auto cancel = makeButton({20, centreY - 20, 80, 40}, kCancelTitle, &BankCardCaptureController::cancelAndRetryBtnTouchHandler);
  auto confirm = makeButton({screen.width - 100, centreY - 20, 80, 40}, kConfirmTitle,
                            &BankCardCaptureController::confirmBtnTouchHandler);
  shutterBtn_ = shutter;
  cancelAndRetryBtn_ = cancel;
  confirmBtn_ = confirm;
  setView(root);
}

void BankCardCaptureController::viewDidLoad() {
  navigationItem().setHidesBackButton(true);
  // The preview is made here and inserted at index 0 of the stage, so the unavailable label and
  // the frozen picture draw above it.
  initGLKView();
  // Confirm starts hidden; showPreviewingButtons then sets the left button to cancel.
  if (auto button = vConfirmBtn()) button->setHidden(true);
  showPreviewingButtons();
  // Repeats the unavailable message if the camera failed before the view existed.
  if (cameraUnavailable_) showCameraUnavailable();
}

void BankCardCaptureController::initGLKView() {
  auto stage = vCaptureStageView();
  if (!stage) return;
  // Sized to the stage's bounds at load time; captureOutput finds it through preview_ and returns
  // early until it exists.
  auto preview = std::make_shared<CapturePreviewView>(stage->bounds());
  preview->setTag(kPreviewTag);
  stage->insertSubview(preview, 0);
  preview_ = preview;
}

void BankCardCaptureController::viewWillAppear(bool animated) {
  // Read on each appearance; frames drawn before the first appearance use false.
  is4InchDevice_ = VLBaseViewController::is4InchRetinaCellPhoneDevice();
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

// This also pauses the camera, and a later startCaptureCompleteBlock is needed to run it again.
void BankCardCaptureController::viewDidDisappear(bool animated) {
  // A caller that dismisses the screen itself hears nothing more.
  stopCapture();
}
