#pragma once
// The phone's cameras. There is no lens here: a test or the executable attaches a stand-in
// camera and shows it frames (showFrame), which every running capture session that reads the
// camera receives, as a real camera hands its sessions what it sees.
//
// Configuration (flash, focus) changes only under the configuration lock, as on the phone.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/camera/video_frame.h"

namespace platform {

class CaptureSession;

enum class MediaType { video, audio };
enum class CaptureFlashMode { off, on, automatic };
enum class CaptureFocusMode { locked, autoFocus, continuousAutoFocus };
// Whether the person let the app use the camera.
enum class CameraAuthorization { notDetermined, restricted, denied, authorized };

// What a stand-in camera can do.
struct CameraFeatures {
  bool hasFlash = true;
  bool supportsContinuousAutoFocus = true;
};

class CaptureDevice : public std::enable_shared_from_this<CaptureDevice> {
 public:
  using Features = CameraFeatures;

  // The attached cameras that capture `type` (all of them for video, none for audio), in the
  // order they were attached; the first is the back camera.
  static std::vector<std::shared_ptr<CaptureDevice>> devicesWithMediaType(MediaType type);
  static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(MediaType type);

  // Stand-in controls: fit a camera to the phone, take one or all away (tests start without).
  static std::shared_ptr<CaptureDevice> attach(std::string name = "Back Camera", Features features = {});
  static void detach(const std::shared_ptr<CaptureDevice>& device);
  static void detachAll();
  // The person's answer to the camera permission; authorized until a test says otherwise.
  static CameraAuthorization authorizationStatus(MediaType type);
  static void setAuthorizationStatus(CameraAuthorization status);

  CaptureDevice(std::string name, Features features);
  const std::string& localizedName() const { return name_; }
  bool hasMediaType(MediaType type) const { return type == MediaType::video; }
  bool isAttached() const;

  bool lockForConfiguration();
  void unlockForConfiguration();
  bool isLockedForConfiguration() const;

  bool hasFlash() const { return features_.hasFlash; }
  bool isFlashModeSupported(CaptureFlashMode mode) const;
  CaptureFlashMode flashMode() const;
  // False (nothing changes) without the lock or for an unsupported mode.
  bool setFlashMode(CaptureFlashMode mode);
  bool isFocusModeSupported(CaptureFocusMode mode) const;
  CaptureFocusMode focusMode() const;
  bool setFocusMode(CaptureFocusMode mode);

  // What the lens sees now: delivered to every running session that reads this camera. Any
  // thread. Returns how many sessions received it.
  int showFrame(VideoFrame frame);

 private:
  friend class CaptureSession;
  void sessionStarted(const std::shared_ptr<CaptureSession>& session);
  void sessionStopped(const CaptureSession* session);

  const std::string name_;
  const Features features_;
  mutable std::mutex mutex_;
  bool locked_ = false;
  CaptureFlashMode flashMode_;
  CaptureFocusMode focusMode_ = CaptureFocusMode::autoFocus;
  std::vector<std::weak_ptr<CaptureSession>> running_;
};

using CaptureDeviceRef = std::shared_ptr<CaptureDevice>;

}  // namespace platform
