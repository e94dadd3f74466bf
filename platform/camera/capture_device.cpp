/*
 * Keeps one process-wide list of attached cameras and one camera authorization answer, and gives
 * each camera its configuration state and the sessions reading it. A session registers through
 * sessionStarted when it starts, or gains this camera while running, and leaves through
 * sessionStopped. showFrame copies the live sessions under the camera's mutex and hands each the
 * same immutable frame. Flash and focus setters refuse changes unless lockForConfiguration was
 * called first.
 */
#include "platform/camera/capture_device.h"

#include <algorithm>
#include <atomic>

#include "platform/camera/capture_session.h"

namespace platform {
namespace {

struct Cameras {
  std::mutex mutex;
  std::vector<CaptureDeviceRef> attached;
  // Atomic, so authorization reads and writes never take the mutex.
  std::atomic<CameraAuthorization> authorization{CameraAuthorization::authorized};
};

Cameras& cameras() {
  static Cameras all;
  return all;
}

}  // namespace

std::vector<CaptureDeviceRef> CaptureDevice::devicesWithMediaType(MediaType type) {
  // Only video returns cameras; asking for audio yields an empty list.
  if (type != MediaType::video) return {};
  std::lock_guard lock(cameras().mutex);
  // Returns a copy, so callers iterate without the lock while cameras come and go.
  return cameras().attached;
}

CaptureDeviceRef CaptureDevice::defaultDeviceWithMediaType(MediaType type) {
  auto devices = devicesWithMediaType(type);
  // The first attached camera, or null when none is attached.
  return devices.empty() ? nullptr : devices.front();
}

CaptureDeviceRef CaptureDevice::attach(std::string name, Features features) {
  auto device = std::make_shared<CaptureDevice>(std::move(name), features);
  std::lock_guard lock(cameras().mutex);
  cameras().attached.push_back(device);
  return device;
}

void CaptureDevice::detach(const CaptureDeviceRef& device) {
  std::lock_guard lock(cameras().mutex);
  auto& all = cameras().attached;
  // Removes by pointer identity; a camera not in the list leaves it unchanged.
  all.erase(std::remove(all.begin(), all.end(), device), all.end());
}

void CaptureDevice::detachAll() {
  std::lock_guard lock(cameras().mutex);
  cameras().attached.clear();
}

CameraAuthorization CaptureDevice::authorizationStatus(MediaType) { return cameras().authorization.load(); }

void CaptureDevice::setAuthorizationStatus(CameraAuthorization status) { cameras().authorization = status; }

CaptureDevice::CaptureDevice(std::string name, Features features)
    : name_(std::move(name)), features_(features),
      flashMode_(features.hasFlash ? CaptureFlashMode::automatic : CaptureFlashMode::off) {}

bool CaptureDevice::isAttached() const {
  std::lock_guard lock(cameras().mutex);
  for (const auto& d : cameras().attached) {
    // Compared by address: a camera someone still holds counts as detached once detach or
    // detachAll removes it.
    if (d.get() == this) return true;
  }
  return false;
}

bool CaptureDevice::lockForConfiguration() {
  std::lock_guard lock(mutex_);
  locked_ = true;
  // Nothing records who holds the lock, so a second lock also returns true and one unlock clears
  // it.
  return true;
}

void CaptureDevice::unlockForConfiguration() {
  std::lock_guard lock(mutex_);
  locked_ = false;
}

bool CaptureDevice::isLockedForConfiguration() const {
  std::lock_guard lock(mutex_);
  return locked_;
}

bool CaptureDevice::isFlashModeSupported(CaptureFlashMode mode) const {
  return features_.hasFlash || mode == CaptureFlashMode::off;
}

CaptureFlashMode CaptureDevice::flashMode() const {
  std::lock_guard lock(mutex_);
  return flashMode_;
}

bool CaptureDevice::setFlashMode(CaptureFlashMode mode) {
  std::lock_guard lock(mutex_);
  // A camera without flash refuses on and automatic even while locked; any mode is refused while
  // unlocked.
  if (!locked_ || !isFlashModeSupported(mode)) return false;
  flashMode_ = mode;
  return true;
}

bool CaptureDevice::isFocusModeSupported(CaptureFocusMode mode) const {
  // Locked and autoFocus are always supported; only continuous auto focus depends on the camera's
  // features.
  return mode != CaptureFocusMode::continuousAutoFocus || features_.supportsContinuousAutoFocus;
}

CaptureFocusMode CaptureDevice::focusMode() const {
  std::lock_guard lock(mutex_);
  return focusMode_;
}

bool CaptureDevice::setFocusMode(CaptureFocusMode mode) {
  std::lock_guard lock(mutex_);
  if (!locked_ || !isFocusModeSupported(mode)) return false;
  focusMode_ = mode;
  return true;
}

int CaptureDevice::showFrame(VideoFrame frame) {
  // An invalid frame reaches no session and counts as zero.
  if (!frame.isValid()) return 0;
  auto shared = std::make_shared<const VideoFrame>(std::move(frame));
  std::vector<std::shared_ptr<CaptureSession>> sessions;
  {
    std::lock_guard lock(mutex_);
    for (const auto& weak : running_) {
      if (auto s = weak.lock()) sessions.push_back(std::move(s));
    }
  }
  // Outside the lock: a session may stop (and so call back here) while it takes the frame.
  for (const auto& session : sessions) session->deliver(shared);
  // Counts sessions handed the frame, including any that ignore it because they stopped in the
  // meantime.
  return static_cast<int>(sessions.size());
}

void CaptureDevice::sessionStarted(const std::shared_ptr<CaptureSession>& session) {
  std::lock_guard lock(mutex_);
  // Expired sessions are pruned on each start, so the list does not grow with destroyed sessions.
  std::erase_if(running_, [](const auto& w) { return w.expired(); });
  running_.push_back(session);
}

void CaptureDevice::sessionStopped(const CaptureSession* session) {
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [session](const auto& w) {
    auto s = w.lock();
    // Takes a raw pointer because the session's destructor calls this; entries that no longer lock
    // are dropped too.
    return !s || s.get() == session;
  });
}

}  // namespace platform
