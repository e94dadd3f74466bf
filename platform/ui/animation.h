#pragma once
// View animations and transitions. Nothing is drawn, so an animation sets its final values at
// once; what takes time is its end: the completion runs on the main run loop once the
// duration has passed on platform::Clock. Tests may shrink every duration to zero with
// setTimeScale(0); completions still run on a later turn of the loop, as they would on a phone.
#include <functional>

#include "platform/foundation/clock.h"

namespace platform {

class UIAnimation {
 public:
  // Runs `animations` now and `completion(true)` after `seconds`. Main thread.
  static void animate(double seconds, const std::function<void()>& animations,
                      std::function<void(bool finished)> completion = {});
  // Runs `done` after `seconds` of animation time, counting as an animation in flight.
  static void after(double seconds, std::function<void()> done);

  // Durations are multiplied by this factor (1 by default).
  static void setTimeScale(double scale);
  static double timeScale();
  static Clock::duration scaled(double seconds);

  // Animations and transitions whose completion has not run yet.
  static int inFlight();
};

// The standard lengths of the platform's transitions, in seconds.
inline constexpr double kTransitionSeconds = 0.35;
inline constexpr double kKeyboardSeconds = 0.25;

}  // namespace platform
