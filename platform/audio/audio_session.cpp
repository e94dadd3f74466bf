/*
 * Keeps the shared audio session's category, active flag and plugged flag behind one mutex, and
 * builds the route afresh from the plugged flag on each request. isHeadphonePlugged and
 * isInputAvailable are derived from currentRoute, so they follow simulateRouteChange at once.
 * Route changes are posted on the default notification centre on the calling thread.
 */
#include "platform/audio/audio_session.h"

#include "platform/foundation/notification_center.h"

namespace platform {

AudioSession& AudioSession::shared() {
  // Allocated with new and reached only through this pointer, so no destructor runs for it at
  // program exit.
  static auto* session = new AudioSession;
  return *session;
}

std::string AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

// Any category is stored as given, and the call reports success every time; setActive works the
// same way.
bool AudioSession::setCategory(const std::string& category) {
  std::lock_guard lock(mutex_);
  category_ = category;
  return true;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool AudioSession::setActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
  return true;
}

AudioSessionRouteDescription AudioSession::currentRoute() const {
  std::lock_guard lock(mutex_);
  AudioSessionRouteDescription route;
  // Plugged gives headphones and the headset microphone, unplugged the built-in speaker and
  // microphone; both routes have exactly one input and one output.
  if (plugged_) {
    route.outputs.push_back({kAudioSessionPortHeadphones, "Headphones"});
    route.inputs.push_back({kAudioSessionPortHeadsetMic, "Headset Microphone"});
  } else {
    route.outputs.push_back({kAudioSessionPortBuiltInSpeaker, "Speaker"});
    route.inputs.push_back({kAudioSessionPortBuiltInMic, "Built-In Microphone"});
  }
  return route;
}

bool AudioSession::isHeadphonePlugged() const {
  for (const auto& port : currentRoute().outputs) {
    if (port.portType == kAudioSessionPortHeadphones) return true;
  }
  return false;
}

bool AudioSession::isInputAvailable() const { return !currentRoute().inputs.empty(); }

// The lock is released before posting, so observers that call back into the session do not block
// on the same non-recursive mutex.
void AudioSession::simulateRouteChange(bool plugged, uint32_t reason) {
  {
    std::lock_guard lock(mutex_);
    plugged_ = plugged;
  }
  simulateRouteNotification(reason);
}

void AudioSession::simulateRouteNotification(uint32_t reason) {
  // userInfo carries only the reason, and the route itself is left unchanged.
  NotificationCenter::defaultCenter().post(kAudioSessionRouteChangeNotification, {},
                                           Value{{kAudioSessionRouteChangeReasonKey, reason}});
}

// Restores the defaults without posting a route change, even when something was plugged.
void AudioSession::reset() {
  std::lock_guard lock(mutex_);
  category_ = kAudioSessionCategorySoloAmbient;
  active_ = false;
  plugged_ = false;
}

}  // namespace platform
