// The stand-in camera and its capture sessions: frames reach the delegate on the main loop only
// while the session runs, late frames are dropped rather than queued, the still output takes
// the next frame as a JPEG picture, and a refused or missing camera gives no input.
#include "platform/camera/capture_session.h"

#include <gtest/gtest.h>

#include "platform/camera/jpeg_codec.h"
#include "tests/support/test_support.h"

namespace platform {
namespace {

// Records each delivered frame's size and the orientation of the connection it came through.
class FrameLog : public CaptureVideoDataOutputSampleBufferDelegate {
 public:
  void captureOutput(CaptureOutput&, const SampleBuffer& buffer, CaptureConnection& connection) override {
    sizes.push_back({buffer.imageBuffer->width, buffer.imageBuffer->height});
    orientation = connection.videoOrientation();
  }
  std::vector<std::pair<int, int>> sizes;
  VideoOrientation orientation{};
};

// Builds one camera, its input, and a session with a frame output and a still output. TearDown
// detaches every camera and restores authorization, because the permission test denies it and
// attach or input creation in the next test depend on both.
class CameraTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    camera = CaptureDevice::attach();
    input = CaptureDeviceInput::deviceInputWithDevice(camera);
    ASSERT_TRUE(input);
    session = std::make_shared<CaptureSession>();
    frames = std::make_shared<CaptureVideoDataOutput>();
    frames->setSampleBufferDelegate(log);
    still = std::make_shared<CaptureStillImageOutput>();
    ASSERT_TRUE(session->addInput(input));
    ASSERT_TRUE(session->addOutput(frames));
    ASSERT_TRUE(session->addOutput(still));
  }
  void TearDown() override {
    CaptureDevice::detachAll();
    CaptureDevice::setAuthorizationStatus(CameraAuthorization::authorized);
    SandboxTest::TearDown();
  }
  // Every test frame is filled with the same colour; its first value, 200, is what the still-image
  // test reads back from bits 16 to 23.
  static VideoFrame frame(int width, int height) { return *VideoFrame::filled(width, height, 200, 40, 40); }

  CaptureDeviceRef camera;
  std::shared_ptr<CaptureDeviceInput> input;
  CaptureSessionRef session;
  std::shared_ptr<FrameLog> log = std::make_shared<FrameLog>();
  std::shared_ptr<CaptureVideoDataOutput> frames;
  std::shared_ptr<CaptureStillImageOutput> still;
};

TEST_F(CameraTest, FramesReachTheDelegateOnTheMainLoopOnlyWhileRunning) {
  // showFrame returns how many running sessions took the frame; it is 0 before startRunning.
  EXPECT_EQ(camera->showFrame(frame(4, 3)), 0) << "not running yet";
  session->startRunning();
  frames->connections().front()->setVideoOrientation(VideoOrientation::portrait);
  EXPECT_EQ(camera->showFrame(frame(4, 3)), 1);
  EXPECT_TRUE(log->sizes.empty()) << "delivered through the main loop, not inside showFrame";
  // pumpUntil runs the main loop until the condition holds, because delivery is queued there
  // rather than made inside showFrame.
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return log->sizes.size() == 1; }));
  EXPECT_EQ(log->orientation, VideoOrientation::portrait);

  // A frame still waiting for the main loop when the session stops is not handed out.
  camera->showFrame(frame(8, 6));
  // The 8 × 6 frame is still queued when the session stops, and draining afterwards does not
  // deliver it.
  session->stopRunning();
  RunLoop::main().drain();
  EXPECT_EQ(log->sizes.size(), 1u);
  EXPECT_EQ(camera->showFrame(frame(4, 3)), 0);
}

// Three frames shown before a drain produce one delivery, the 3 × 3 frame, and two dropped frames.
TEST_F(CameraTest, LateFramesAreDroppedSoTheDelegateGetsTheNewest) {
  session->startRunning();
  camera->showFrame(frame(1, 1));
  camera->showFrame(frame(2, 2));
  camera->showFrame(frame(3, 3));
  RunLoop::main().drain();
  EXPECT_EQ(log->sizes, (std::vector<std::pair<int, int>>{{3, 3}}));
  EXPECT_EQ(frames->droppedFrameCount(), 2);

  // With discarding turned off, both queued frames are delivered, so the count goes from 1 to 3.
  frames->setAlwaysDiscardsLateVideoFrames(false);
  camera->showFrame(frame(4, 4));
  camera->showFrame(frame(5, 5));
  RunLoop::main().drain();
  EXPECT_EQ(log->sizes.size(), 3u);
}

TEST_F(CameraTest, StillOutputTakesTheNextFrameAsJpeg) {
  std::vector<std::optional<Bytes>> pictures;
  std::vector<std::optional<Error>> errors;
  auto record = [&](std::optional<Bytes> jpeg, std::optional<Error> error) {
    pictures.push_back(std::move(jpeg));
    errors.push_back(std::move(error));
  };

  auto connection = still->connectionWithMediaType(MediaType::video);
  ASSERT_TRUE(connection);
  still->captureStillImageAsynchronouslyFromConnection(connection, record);
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return errors.size() == 1; }));
  // Without a running session the request fails, and the error still arrives through the callback
  // on the main loop.
  EXPECT_TRUE(errors[0]) << "the session does not run";

  session->startRunning();
  still->captureStillImageAsynchronouslyFromConnection(connection, record);
  // The output reports that it is capturing while it waits for the next frame shown to the camera.
  EXPECT_TRUE(still->isCapturingStillImage());
  camera->showFrame(frame(32, 24));
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return pictures.size() == 2; }));
  ASSERT_TRUE(pictures[1]);
  auto decoded = decodeJpeg(*pictures[1]);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 32);
  // JPEG is lossy, so the component read back from bits 16 to 23 is allowed to differ from 200 by
  // up to 4.
  EXPECT_NEAR(int(decoded->pixel(5, 5) >> 16), 200, 4);

  // A stranger's connection, and a request the session's stop leaves unanswered, both fail.
  still->captureStillImageAsynchronouslyFromConnection(std::make_shared<CaptureConnection>(std::vector{MediaType::video}), record);
  still->captureStillImageAsynchronouslyFromConnection(connection, record);
  session->stopRunning();
  ASSERT_TRUE(velmora::test::pumpUntil([&] { return errors.size() == 4; }));
  // A connection the output does not own fails, and so does a request still open when the session
  // stops; afterwards nothing is capturing.
  EXPECT_TRUE(errors[2] && errors[3]);
  EXPECT_FALSE(still->isCapturingStillImage());
}

// With access denied, no input is made and the error carries the capture domain.
TEST_F(CameraTest, NoInputWithoutPermissionOrCamera) {
  CaptureDevice::setAuthorizationStatus(CameraAuthorization::denied);
  Error error;
  EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(camera, &error));
  EXPECT_EQ(error.domain, kCaptureErrorDomain);
  CaptureDevice::setAuthorizationStatus(CameraAuthorization::authorized);

  // A detached camera is no longer the default device and gives no input, and neither does null.
  // No device serves audio.
  CaptureDevice::detach(camera);
  EXPECT_FALSE(CaptureDevice::defaultDeviceWithMediaType(MediaType::video));
  EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(camera));
  EXPECT_FALSE(CaptureDeviceInput::deviceInputWithDevice(nullptr));
  EXPECT_TRUE(CaptureDevice::devicesWithMediaType(MediaType::audio).empty());
}

// Flash and focus setters return false until lockForConfiguration succeeds, and the values stay
// after unlocking. A camera without flash or continuous focus refuses those modes even under the
// lock.
TEST_F(CameraTest, FlashAndFocusChangeOnlyUnderTheConfigurationLock) {
  EXPECT_FALSE(camera->setFlashMode(CaptureFlashMode::off));
  ASSERT_TRUE(camera->lockForConfiguration());
  EXPECT_TRUE(camera->setFlashMode(CaptureFlashMode::off));
  EXPECT_TRUE(camera->setFocusMode(CaptureFocusMode::continuousAutoFocus));
  camera->unlockForConfiguration();
  EXPECT_EQ(camera->flashMode(), CaptureFlashMode::off);
  EXPECT_EQ(camera->focusMode(), CaptureFocusMode::continuousAutoFocus);

  auto plain = CaptureDevice::attach("Front Camera", {.hasFlash = false, .supportsContinuousAutoFocus = false});
  plain->lockForConfiguration();
  EXPECT_FALSE(plain->setFlashMode(CaptureFlashMode::on));
  EXPECT_FALSE(plain->setFocusMode(CaptureFocusMode::continuousAutoFocus));
  // The default video device is the camera attached first in SetUp, not the front camera attached
  // later.
  EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(MediaType::video), camera) << "the back camera comes first";
}

TEST_F(CameraTest, AnInvalidFrameReachesNoSession) {
  session->startRunning();
  // A default-constructed frame reaches no session, so nothing is delivered even after draining.
  EXPECT_EQ(camera->showFrame(VideoFrame{}), 0);
  RunLoop::main().drain();
  EXPECT_TRUE(log->sizes.empty());
}

}  // namespace
}  // namespace platform
