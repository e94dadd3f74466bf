// The card photo step as a person uses it: the live picture, the shutter, "重拍", confirm and
// cancel, each road ending in exactly one completion, and the step inside the swipe wizard.
#include "app/swiper/photo/bank_card_capture_controller.h"

#include <gtest/gtest.h>

#include "app/swiper/photo/capture_preview_view.h"
#include "app/swiper/swiper_context.h"
#include "platform/camera/jpeg_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "tests/platform/ui/ui_test.h"

namespace {

using platform::Rect;
using Result = BankCardCaptureController::CaptureResult;

// What the caller's completion saw, call by call.
struct Completion {
  // A variant, as the tests check: std::monostate on cancel, an ImageRef after confirm, and the
  // JPEG Bytes on the still-photo path.
  Result result;
  bool cancelled = false;
  platform::ImageRef image;
};

class CardPhotoTest : public platform::test::UITest {
 protected:
  // A camera is attached before any controller exists, because presentCamera expects the camera to
  // be running before presentation. The bare root controller gives presentCamera something to
  // present from.
  void SetUp() override {
    UITest::SetUp();
    camera = platform::CaptureDevice::attach();
    presenter = std::make_shared<platform::ViewController>();
    window->setRootViewController(presenter);
    screen.settle();
  }
  void TearDown() override {
    platform::CaptureDevice::detachAll();
    // Authorization is set through static calls, so it is put back here; a test that refused
    // access then leaves no trace for the next one.
    platform::CaptureDevice::setAuthorizationStatus(platform::CameraAuthorization::authorized);
    UITest::TearDown();
  }

  // The caller's road: a new screen with a completion, presented on its own.
  std::shared_ptr<BankCardCaptureController> presentCamera(bool cameraWorks = true) {
    // Appends each call rather than counting, so tests can check both how often the completion ran
    // and what each call carried.
    auto photo = BankCardCaptureController::defaultInstanceFromStoryBoardWithComplete(
        [this](const Result& result, bool cancelled, platform::ImageRef image) {
          completions.push_back({result, cancelled, std::move(image)});
        });
    EXPECT_TRUE(photo);
    EXPECT_EQ(photo->isMoniting(), cameraWorks) << "the camera starts before the screen is shown";
    presenter->present(photo, true);
    screen.settle();
    return photo;
  }

  // The camera sees a card of one colour; waits until the screen has drawn it.
  void showCard(const std::shared_ptr<BankCardCaptureController>& photo, int width, int height, uint8_t red) {
    auto preview = photo->previewView();
    ASSERT_TRUE(preview);
    // The count is taken before the frame is sent, so the wait ends only on a frame drawn after
    // this one, not on an earlier one.
    const int before = preview->drawnFrameCount();
    camera->showFrame(*platform::VideoFrame::filled(width, height, red, 10, 10));
    ASSERT_TRUE(velmora::test::pumpUntil([&] { return preview->drawnFrameCount() > before; }));
  }

  // Decodes the JPEG and shifts the top-left pixel right by 16, the value the tests compare with
  // the red they filled in. It returns -1 when decoding fails, so a broken image misses every
  // EXPECT_NEAR.
  static int redOf(const platform::ImageRef& image) {
    auto frame = platform::decodeJpeg(image->data());
    return frame ? int(frame->pixel(0, 0) >> 16) : -1;
  }

  platform::CaptureDeviceRef camera;
  std::shared_ptr<platform::ViewController> presenter;
  std::vector<Completion> completions;
};

TEST_F(CardPhotoTest, ConfirmRightAfterAPictureHandsItOverOnce) {
  auto photo = presentCamera();
  EXPECT_TRUE(screen.showsText("[取消]"));
  EXPECT_FALSE(photo->vConfirmBtn()->isShownInTree());
  // The first frame only feeds the live preview; nothing is captured before the shutter.
  showCard(photo, 640, 400, 200);
  EXPECT_TRUE(screen.showsText("(camera 640x400)"));

  ASSERT_TRUE(screen.tap("拍照"));
  EXPECT_TRUE(photo->isCapturing());
  // The shutter takes the next frame to arrive, so a second frame is sent after the tap, and
  // capturing ends once it is drawn.
  showCard(photo, 640, 400, 200);
  EXPECT_FALSE(photo->isCapturing());
  EXPECT_FALSE(photo->isMoniting()) << "the camera pauses on the frozen picture";
  EXPECT_TRUE(screen.showsText("[重拍]"));
  ASSERT_TRUE(photo->vConfirmImage());
  // The frozen picture must sit exactly where the live frame was drawn.
  EXPECT_EQ(photo->vConfirmImage()->frame(), photo->lastSampleFrameRect());

  ASSERT_TRUE(screen.tap("确定"));
  ASSERT_EQ(completions.size(), 1u);
  const auto& done = completions[0];
  EXPECT_FALSE(done.cancelled);
  ASSERT_TRUE(std::holds_alternative<platform::ImageRef>(done.result));
  EXPECT_EQ(std::get<platform::ImageRef>(done.result), done.image) << "the picture twice over";
  EXPECT_EQ(done.image->size(), (platform::Size{640, 400})) << "the whole frame, not the drawn part";
  // The tolerance of 4 allows for JPEG rounding of the filled colour.
  EXPECT_NEAR(redOf(done.image), 200, 4);
  EXPECT_FALSE(photo->vConfirmImage());
  EXPECT_FALSE(photo->captureSession()->isRunning());

  // Later presses find no completion.
  photo->confirmBtnTouchHandler(nullptr);
  photo->cancelAndRetryBtnTouchHandler(nullptr);
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(CardPhotoTest, RetakeThenShutterThenConfirmHandsOverTheSecondPicture) {
  auto photo = presentCamera();
  ASSERT_TRUE(screen.tap("拍照"));
  showCard(photo, 320, 200, 90);
  // Retake returns to the live state without ending the step, so the completion list must still be
  // empty.
  ASSERT_TRUE(screen.tap("重拍"));
  EXPECT_TRUE(photo->isMoniting());
  EXPECT_TRUE(screen.showsText("[取消]"));
  EXPECT_FALSE(photo->vConfirmBtn()->isShownInTree());
  EXPECT_FALSE(photo->vConfirmImage());
  EXPECT_TRUE(completions.empty());

  ASSERT_TRUE(screen.tap("拍照"));
  showCard(photo, 320, 200, 240);
  ASSERT_TRUE(screen.tap("确定"));
  ASSERT_EQ(completions.size(), 1u);
  // Red 240 proves the second picture, not the first one (90), was handed over.
  EXPECT_NEAR(redOf(completions[0].image), 240, 4);
}

TEST_F(CardPhotoTest, CancelWhileThePictureIsLiveEndsOnceWithTheCancelFlag) {
  auto photo = presentCamera();
  showCard(photo, 640, 480, 50);
  ASSERT_TRUE(screen.tap("取消"));
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_TRUE(completions[0].cancelled);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(completions[0].result));
  EXPECT_FALSE(completions[0].image);
  EXPECT_FALSE(photo->isMoniting());

  // Pressed directly after the completion, to show neither a second completion nor a new capture
  // can start.
  photo->cancelAndRetryBtnTouchHandler(nullptr);
  photo->takeCaptureTouchHandler(nullptr);
  EXPECT_FALSE(photo->isCapturing()) << "the shutter does nothing once the camera stopped";
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(CardPhotoTest, TheCallerDismissingTheScreenHearsNothingAndTheCameraStops) {
  auto photo = presentCamera();
  showCard(photo, 640, 480, 50);
  ASSERT_TRUE(screen.tap("拍照"));
  // Dismissed after the shutter but before any frame, so the capture in flight must not end in a
  // completion.
  presenter->dismiss(true);
  screen.settle();
  EXPECT_FALSE(photo->hasCompleteHandler());
  EXPECT_FALSE(photo->captureSession()->isRunning());
  EXPECT_EQ(camera->showFrame(*platform::VideoFrame::filled(8, 8, 1, 1, 1)), 0);
  // Draining lets any posted completion run before the list is checked.
  platform::RunLoop::main().drain();
  EXPECT_TRUE(completions.empty());
}

TEST_F(CardPhotoTest, TheCameraIsSetUpForCardPhotos) {
  auto photo = presentCamera();
  auto session = photo->captureSession();
  EXPECT_EQ(session->sessionPreset(), platform::kCaptureSessionPresetPhoto);
  EXPECT_EQ(session->outputs().size(), 2u);
  EXPECT_EQ(camera->flashMode(), platform::CaptureFlashMode::off);
  EXPECT_EQ(camera->focusMode(), platform::CaptureFocusMode::continuousAutoFocus);
  // Configuration must leave the device unlocked again.
  EXPECT_FALSE(camera->isLockedForConfiguration());
  EXPECT_TRUE(photo->connectionAtStillOutput());
  // The preview view is the one carrying kPreviewTag inside the stage view.
  EXPECT_EQ(photo->vCaptureStageView()->viewWithTag(BankCardCaptureController::kPreviewTag), photo->previewView().get());
}

// Where a frame lands in a 320 x 400 stage.
TEST_F(CardPhotoTest, FramesAreFittedToTheStageByDevice) {
  struct Case {
    platform::Size frame;
    bool fourInch;
    Rect expected;
  };
  const Rect stage{0, 0, 320, 400};
  // Landscape 1280x720 is scaled by 320/1280 = 0.25 to 320x180, centred at y = (400 - 180) / 2 =
  // 110, on both devices. Portrait 720x1280 on a four-inch phone is scaled by 320/720 to
  // 320x568.889, spilling past the stage at y = -84.444. Otherwise it is scaled by 400/1280 =
  // 0.3125 to 225x400, centred at x = (320 - 225) / 2 = 47.5.
  const std::vector<Case> cases = {
      {{1280, 720}, true, {0, 110, 320, 180}},
      {{1280, 720}, false, {0, 110, 320, 180}},
      {{720, 1280}, true, {0, -84.444, 320, 568.889}},
      {{720, 1280}, false, {47.5, 0, 225, 400}},
  };
  for (const auto& c : cases) {
    const Rect r = BankCardCaptureController::previewFrameRect(c.frame, stage, c.fourInch);
    EXPECT_NEAR(r.x, c.expected.x, 0.01);
    EXPECT_NEAR(r.y, c.expected.y, 0.01);
    EXPECT_NEAR(r.width, c.expected.width, 0.01);
    EXPECT_NEAR(r.height, c.expected.height, 0.01);
  }

  // On the screen itself (its stage is 320 x 400 on a 320 x 568 phone).
  auto photo = presentCamera();
  // The live stage must be 320x400, so the first worked case applies to the real drawing.
  ASSERT_EQ(photo->vCaptureStageView()->bounds(), stage);
  showCard(photo, 1280, 720, 10);
  EXPECT_EQ(photo->lastSampleFrameRect(), (Rect{0, 110, 320, 180}));
  EXPECT_EQ(photo->previewView()->lastDrawnRect(), photo->lastSampleFrameRect());
}

TEST_F(CardPhotoTest, StillPhotoPathHandsOverTheJpegWithoutConfirmation) {
  auto photo = presentCamera();
  // On this path the shutter's JPEG goes straight to the completion, with no frozen picture and no
  // confirm step.
  photo->setCaptureAsPhoto(true);
  ASSERT_TRUE(screen.tap("拍照"));
  camera->showFrame(*platform::VideoFrame::filled(100, 60, 180, 0, 0));
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return !completions.empty(); }));
  ASSERT_EQ(completions.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<platform::Bytes>(completions[0].result));
  const auto& jpeg = std::get<platform::Bytes>(completions[0].result);
  EXPECT_EQ(platform::jpegSize(jpeg), std::make_pair(100, 60));
  // The image wraps the very JPEG bytes given as the result.
  EXPECT_EQ(completions[0].image->data(), jpeg);
  EXPECT_FALSE(photo->vConfirmImage());
  EXPECT_FALSE(photo->isMoniting());
}

TEST_F(CardPhotoTest, AStillPictureArrivingAfterTheScreenIsGoneIsDropped) {
  std::weak_ptr<BankCardCaptureController> gone;
  {
    // Made in an inner scope and never presented, so the test holds no strong reference after the
    // block.
    auto photo = BankCardCaptureController::defaultInstanceFromStoryBoardWithComplete(
        [this](const Result& r, bool c, platform::ImageRef i) { completions.push_back({r, c, i}); });
    photo->view();
    photo->setCaptureAsPhoto(true);
    photo->takeCaptureTouchHandler(nullptr);
    ASSERT_TRUE(photo->stillImageOutput()->isCapturingStillImage());
    gone = photo;
  }
  // Nothing keeps the controller alive, even with a still capture in flight.
  EXPECT_TRUE(gone.expired());
  // The frame that would finish the capture arrives after the controller is gone. Draining then
  // must add no completion.
  camera->showFrame(*platform::VideoFrame::filled(8, 8, 1, 1, 1));
  platform::RunLoop::main().drain();
  EXPECT_TRUE(completions.empty());
}

TEST_F(CardPhotoTest, WithoutACameraTheScreenSaysSoAndOnlyCancelRemains) {
  // Two passes: no camera attached at all, then a camera attached but with access denied.
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "access refused" : "no camera");
    completions.clear();
    platform::CaptureDevice::detachAll();
    if (refused) {
      // A camera is reattached so that only the authorization differs from the first pass.
      camera = platform::CaptureDevice::attach();
      platform::CaptureDevice::setAuthorizationStatus(platform::CameraAuthorization::denied);
    }
    auto photo = presentCamera(false);
    EXPECT_TRUE(photo->isCameraUnavailable());
    EXPECT_TRUE(photo->captureSession()->inputs().empty());
    EXPECT_TRUE(screen.showsText("无法打开相机"));
    // The shutter can be tapped, but it must start no capture.
    ASSERT_TRUE(screen.tap("拍照"));
    EXPECT_FALSE(photo->isCapturing());
    ASSERT_TRUE(screen.tap("取消"));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].cancelled);
    presenter->dismiss(false);
    screen.settle();
    // Restored so the next pass starts authorized; TearDown restores it again.
    platform::CaptureDevice::setAuthorizationStatus(platform::CameraAuthorization::authorized);
  }
}

// ---- inside the swipe wizard ----------------------------------------------------------------

constexpr const char* kWizardBoard = "CardPhotoTestWizard";

// A minimal wizard host: it gives its own context to the step and counts the cancels the step
// reports to it.
class TestWizard : public platform::NavigationController, public SwipeWizardsStepHost {
 public:
  std::shared_ptr<VLSwiperContext> swiperContext() const override { return context; }
  void userDidCancelSwipeFromStep() override { ++cancels; }
  std::shared_ptr<VLSwiperContext> context = VLSwiperContext::create();
  int cancels = 0;
};

class SwipePrompt : public platform::ViewController {
 public:
  SwipePrompt() {
    setTitle("请刷卡");
    // The step hands its context over through the key "swiperContext". std::any_cast throws
    // std::bad_any_cast if the value is not exactly a shared_ptr<VLSwiperContext>.
    defineKey("swiperContext", [this](const std::any& v) { context = std::any_cast<std::shared_ptr<VLSwiperContext>>(v); });
  }
  std::shared_ptr<VLSwiperContext> context;
};

class CardPhotoWizardTest : public CardPhotoTest {
 protected:
  void SetUp() override {
    CardPhotoTest::SetUp();
    platform::Storyboard::registerScene(kWizardBoard, "wizard", [] { return std::make_shared<TestWizard>(); });
    // Registers "swipeIndicate", the scene continueWizards goes on to, as the first wizard test
    // checks.
    platform::Storyboard::registerScene(kWizardBoard, "swipeIndicate", [] { return std::make_shared<SwipePrompt>(); });
    // Assumes instantiate returns the registered TestWizard.
    wizard = std::static_pointer_cast<TestWizard>(platform::Storyboard::instantiate(kWizardBoard, "wizard"));
    photo = BankCardCaptureController::defaultInstanceFromStoryBoardWithComplete(
        [this](const Result& r, bool c, platform::ImageRef i) { completions.push_back({r, c, i}); });
    wizard->setViewControllers({photo});
    presenter->present(wizard, false);
    screen.settle();
  }
  void TearDown() override {
    // Removing the board keeps these scene registrations from leaking into later tests.
    platform::Storyboard::removeStoryboard(kWizardBoard);
    CardPhotoTest::TearDown();
  }
  std::shared_ptr<TestWizard> wizard;
  std::shared_ptr<BankCardCaptureController> photo;
};

TEST_F(CardPhotoWizardTest, TheStepFindsItsWizardAndGoesOnToTheSwipePrompt) {
  EXPECT_EQ(photo->wizardController(), wizard);
  EXPECT_TRUE(wizard->isNavigationBarHidden());
  EXPECT_FALSE(photo->isSuportDisconnect());

  photo->continueWizards();
  screen.settle();
  auto prompt = std::dynamic_pointer_cast<SwipePrompt>(wizard->topViewController());
  ASSERT_TRUE(prompt);
  // The same context object proves it was handed through the key, not created anew.
  EXPECT_EQ(prompt->context, wizard->context);
  EXPECT_FALSE(photo->isMoniting());
  EXPECT_TRUE(completions.empty()) << "going on is not a completion";
}

TEST_F(CardPhotoWizardTest, CancelInTheWizardTellsTheCallerAndTheWizardsOwnerOnce) {
  // One tap on cancel must reach both the completion and the wizard's userDidCancelSwipeFromStep,
  // once each.
  ASSERT_TRUE(screen.tap("取消"));
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_TRUE(completions[0].cancelled);
  EXPECT_EQ(wizard->cancels, 1);

  // Made with a null completion and never put in a wizard.
  auto loose = BankCardCaptureController::defaultInstanceFromStoryBoardWithComplete(nullptr);
  EXPECT_FALSE(loose->wizardController());
  loose->continueWizards();  // no wizard: nothing to go on to
}

}  // namespace
