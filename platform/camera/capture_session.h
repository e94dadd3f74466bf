#pragma once
// A capture session: inputs (cameras) feed outputs while it runs. The video data output hands
// each frame to its delegate on the main run loop, dropping frames that arrive while one is
// still waiting there (unless told to keep them); the still-image output takes the next frame
// as a JPEG picture.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/capture_device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/error.h"

namespace platform {

class CaptureSession;

// The preset that suits full-resolution photos.
inline constexpr const char* kCaptureSessionPresetPhoto = "AVCaptureSessionPresetPhoto";
inline constexpr const char* kCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* kCaptureErrorDomain = "AVFoundationErrorDomain";

enum class VideoOrientation { portrait = 1, portraitUpsideDown, landscapeRight, landscapeLeft };
// Pixel layout a video output is asked for. Frames keep their RGB pixels here; the setting is
// recorded for whoever checks the configuration.
enum class PixelFormat { bgra32, rgb24 };

class CaptureDeviceInput {
 public:
  // An input reading the camera; null (with `error` filled) when camera access is denied or
  // restricted, or the camera is no longer attached.
  static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(const CaptureDeviceRef& device,
                                                                   Error* error = nullptr);
  explicit CaptureDeviceInput(CaptureDeviceRef device) : device_(std::move(device)) {}
  const CaptureDeviceRef& device() const { return device_; }

 private:
  CaptureDeviceRef device_;
};

// The link from an input's port to an output.
class CaptureConnection {
 public:
  explicit CaptureConnection(std::vector<MediaType> inputPortTypes) : portTypes_(std::move(inputPortTypes)) {}
  const std::vector<MediaType>& inputPortMediaTypes() const { return portTypes_; }
  bool isVideoOrientationSupported() const { return true; }
  VideoOrientation videoOrientation() const { return orientation_; }
  void setVideoOrientation(VideoOrientation orientation) { orientation_ = orientation; }

 private:
  std::vector<MediaType> portTypes_;
  VideoOrientation orientation_ = VideoOrientation::landscapeRight;
};
using CaptureConnectionRef = std::shared_ptr<CaptureConnection>;

class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
 public:
  virtual ~CaptureOutput() = default;
  // One connection once the output and a camera input are both in a session.
  std::vector<CaptureConnectionRef> connections() const;
  CaptureConnectionRef connectionWithMediaType(MediaType type) const;

 protected:
  friend class CaptureSession;
  // A frame of the running session, on the thread that showed it.
  virtual void receiveFrame(const std::shared_ptr<const VideoFrame>& frame, const std::shared_ptr<CaptureSession>& session) = 0;
  // The session stopped.
  virtual void sessionStopped() {}
  void connect(std::vector<MediaType> portTypes);

  mutable std::mutex mutex_;
  std::vector<CaptureConnectionRef> connections_;
};
using CaptureOutputRef = std::shared_ptr<CaptureOutput>;

// One delivered frame.
struct SampleBuffer {
  std::shared_ptr<const VideoFrame> imageBuffer;
  Clock::time_point presentationTime;
};

class CaptureVideoDataOutputSampleBufferDelegate {
 public:
  virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;
  // captureOutput:didOutputSampleBuffer:fromConnection:
  virtual void captureOutput(CaptureOutput& output, const SampleBuffer& sampleBuffer, CaptureConnection& connection) = 0;
};

class CaptureVideoDataOutput : public CaptureOutput {
 public:
  // Frames go to the delegate (held weakly) on the main run loop.
  void setSampleBufferDelegate(std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate);
  bool alwaysDiscardsLateVideoFrames() const;
  void setAlwaysDiscardsLateVideoFrames(bool on);
  PixelFormat pixelFormat() const;
  void setPixelFormat(PixelFormat format);
  // Frames dropped because an earlier one was still waiting for the main run loop.
  int droppedFrameCount() const;

 protected:
  void receiveFrame(const std::shared_ptr<const VideoFrame>& frame, const std::shared_ptr<CaptureSession>& session) override;
  void sessionStopped() override;

 private:
  void deliverPending();

  std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate_;
  bool discardLate_ = true;
  PixelFormat format_ = PixelFormat::rgb24;
  int dropped_ = 0;
  bool deliveryPosted_ = false;
  std::deque<std::pair<SampleBuffer, std::weak_ptr<CaptureSession>>> pending_;
};

class CaptureStillImageOutput : public CaptureOutput {
 public:
  // The picture as JPEG bytes, or the error; always on the main run loop.
  using Handler = std::function<void(std::optional<Bytes> jpeg, std::optional<Error> error)>;
  static constexpr double kJpegQuality = 0.9;

  // Takes the next frame the camera shows. Fails (on the main run loop) when `connection` is
  // not one of this output's, when the session is not running, or when it stops first.
  void captureStillImageAsynchronouslyFromConnection(const CaptureConnectionRef& connection, Handler handler);
  bool isCapturingStillImage() const;

 protected:
  void receiveFrame(const std::shared_ptr<const VideoFrame>& frame, const std::shared_ptr<CaptureSession>& session) override;
  void sessionStopped() override;

 private:
  friend class CaptureSession;
  std::weak_ptr<CaptureSession> session_;
  std::vector<Handler> waiting_;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  CaptureSession();
  ~CaptureSession();

  // Changes between begin and commit take effect together (nothing observable here).
  void beginConfiguration();
  void commitConfiguration();
  bool isConfiguring() const;

  std::string sessionPreset() const;
  void setSessionPreset(std::string preset);

  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  // False (nothing added) when canAddInput says no.
  bool addInput(const std::shared_ptr<CaptureDeviceInput>& input);
  bool canAddOutput(const CaptureOutputRef& output) const;
  bool addOutput(const CaptureOutputRef& output);
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;
  std::vector<CaptureOutputRef> outputs() const;

  // Starts reading the inputs' cameras; a session without input runs and receives nothing.
  void startRunning();
  void stopRunning();
  bool isRunning() const;

 private:
  friend class CaptureDevice;
  void deliver(const std::shared_ptr<const VideoFrame>& frame);
  void connectOutputs();

  mutable std::mutex mutex_;
  std::string preset_ = kCaptureSessionPresetHigh;
  int configuring_ = 0;
  bool running_ = false;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  std::vector<CaptureOutputRef> outputs_;
};

using CaptureSessionRef = std::shared_ptr<CaptureSession>;

}  // namespace platform
