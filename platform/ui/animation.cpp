#include "platform/ui/animation.h"

#include <atomic>
#include <memory>

#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

std::atomic<double> gTimeScale{1.0};
std::atomic<int> gInFlight{0};

// Counts one animation in flight for as long as it lives, so that work dropped from the run
// loop (a test clearing it) stops counting too.
struct InFlight {
  InFlight() { ++gInFlight; }
  ~InFlight() { --gInFlight; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

void UIAnimation::animate(double seconds, const std::function<void()>& animations,
                          std::function<void(bool)> completion) {
  if (animations) animations();
  after(seconds, [completion = std::move(completion)] {
    if (completion) completion(true);
  });
}

void UIAnimation::after(double seconds, std::function<void()> done) {
  auto task = [token = std::make_shared<InFlight>(), done = std::move(done)]() mutable {
    token.reset();
    if (done) done();
  };
  const auto delay = scaled(seconds);
  if (delay <= Clock::duration::zero()) {
    RunLoop::main().post(std::move(task));
  } else {
    RunLoop::main().postAfter(delay, std::move(task));
  }
}

void UIAnimation::setTimeScale(double scale) { gTimeScale = scale < 0 ? 0 : scale; }
double UIAnimation::timeScale() { return gTimeScale; }

Clock::duration UIAnimation::scaled(double seconds) {
  if (seconds <= 0) return Clock::duration::zero();
  return platform::seconds(seconds * gTimeScale);
}

int UIAnimation::inFlight() { return gInFlight; }

}  // namespace platform
