#pragma once
// An ApplicationData of its own on a fresh sandbox and a fake clock, with the phone's location
// services back at their defaults, and a record of what the location search reported.
#include <memory>
#include <vector>

#include "app/core/app/application_data.h"
#include "platform/foundation/error.h"
#include "tests/support/test_support.h"

namespace velmora::test {

class LocationSearchTest : public SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lets `total` pass on the fake clock in small steps, running whatever falls due.
  void elapse(platform::Clock::duration total);
  // Runs the work already posted to the main loop.
  void settle();

  std::unique_ptr<FakeClockScope> clock;
  std::shared_ptr<ApplicationData> appData;
  // Every error posted with "kLocationSearchFaild", in order.
  std::vector<platform::Error> failures;
  // How often the stored place changed.
  int locationChanges = 0;

 private:
  std::shared_ptr<int> observer_ = std::make_shared<int>();
};

}  // namespace velmora::test
