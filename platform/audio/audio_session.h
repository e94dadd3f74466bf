#pragma once
// The shared audio session: category, activation and the current route with its changes.
// A route change is posted on the default notification centre as
// kAudioSessionRouteChangeNotification with userInfo {kAudioSessionRouteChangeReasonKey: reason}
// on the thread that caused it, as the phone posts it on a thread of its own.
//
// Tests plug and unplug a reader with simulateRouteChange. Later the virtual audio jack
// (the remote-I/O unit with its render and input callbacks), the output volume and
// interruptions join beside this session; the route is what they share with it.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
inline constexpr const char* kAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";

// AVAudioSessionRouteChangeReason
enum AudioSessionRouteChangeReason : uint32_t {
  AudioSessionRouteChangeReasonUnknown = 0,
  AudioSessionRouteChangeReasonNewDeviceAvailable = 1,
  AudioSessionRouteChangeReasonOldDeviceUnavailable = 2,
  AudioSessionRouteChangeReasonCategoryChange = 3,
  AudioSessionRouteChangeReasonOverride = 4,
  AudioSessionRouteChangeReasonWakeFromSleep = 6,
  AudioSessionRouteChangeReasonNoSuitableRouteForCategory = 7,
  AudioSessionRouteChangeReasonRouteConfigurationChange = 8,
};

// Port types of the route.
inline constexpr const char* kAudioSessionPortHeadphones = "Headphones";
inline constexpr const char* kAudioSessionPortHeadsetMic = "MicrophoneWired";
inline constexpr const char* kAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr const char* kAudioSessionPortBuiltInMic = "MicrophoneBuiltIn";

inline constexpr const char* kAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
inline constexpr const char* kAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";

struct AudioSessionPortDescription {
  std::string portType;
  std::string portName;
  bool operator==(const AudioSessionPortDescription&) const = default;
};

struct AudioSessionRouteDescription {
  std::vector<AudioSessionPortDescription> inputs;
  std::vector<AudioSessionPortDescription> outputs;
};

class AudioSession {
 public:
  static AudioSession& shared();

  std::string category() const;
  bool setCategory(const std::string& category);
  bool isActive() const;
  bool setActive(bool active);

  AudioSessionRouteDescription currentRoute() const;
  // An output port of the current route has the headphone type (a jack reader is plugged in).
  bool isHeadphonePlugged() const;
  bool isInputAvailable() const;

  // A reader (or headset) goes into or out of the jack: the route becomes headphones and the
  // headset microphone, or the built-in speaker and microphone, and the change is posted with
  // `reason` on the calling thread. The route also changes when the reason would not say so,
  // so tests can send odd reasons.
  void simulateRouteChange(bool plugged, uint32_t reason);
  // Posts a route change with `reason` and no change of route (a category change and the like).
  void simulateRouteNotification(uint32_t reason);

  // Nothing plugged, default category, inactive (between tests).
  void reset();

 private:
  mutable std::mutex mutex_;
  std::string category_ = kAudioSessionCategorySoloAmbient;
  bool active_ = false;
  bool plugged_ = false;
};

}  // namespace platform
