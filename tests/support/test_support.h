#pragma once
// Helpers shared by every test: a fresh sandbox per test, pumping the main run loop, and a
// fake clock for the length of a scope.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace velmora::test {

// The temporary folder of this test process (removed when it exits).
const std::filesystem::path& processFolder();

// Gives each test its own empty sandbox root. When the test ends it drops the work left on
// the main run loop and puts back the process-wide platform state a test may have changed
// (real clock, device facts).
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::filesystem::path& sandboxRoot() const { return sandboxRoot_; }

 private:
  std::filesystem::path sandboxRoot_;
};

// Pumps the main run loop until `done` holds or `timeout` of real time has passed.
inline bool pumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return platform::RunLoop::main().runUntil(done, timeout);
}

// Switches the process to a fake clock for the lifetime of the object.
class FakeClockScope {
 public:
  explicit FakeClockScope(
      platform::Clock::time_point start = std::chrono::system_clock::from_time_t(1'700'000'000)) {
    platform::Clock::useFake(start);
  }
  ~FakeClockScope() { platform::Clock::useReal(); }
  FakeClockScope(const FakeClockScope&) = delete;
  FakeClockScope& operator=(const FakeClockScope&) = delete;

  void advance(platform::Clock::duration by) { platform::Clock::advance(by); }
  platform::Clock::time_point now() const { return platform::Clock::now(); }
};

}  // namespace velmora::test
