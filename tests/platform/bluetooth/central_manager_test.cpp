/*
 * Tests how the central manager reports the radio's state: the first state reaches the delegate
 * only through a queue, the main queue by default or the queue given to create, and not inside
 * create itself. Repeated states are not reported again, an unknown state is not reported at all,
 * and a cleared delegate stops the reports while the state keeps updating. The shared radio is
 * reset around each test, so it starts powered on.
 */
#include <gtest/gtest.h>

#include "platform/bluetooth/central_manager.h"
#include "platform/foundation/dispatch_queue.h"
#include "tests/support/test_support.h"

namespace {

// Records each reported state. The flags are combined with AND, so a single call on the wrong
// thread or queue leaves them false for good.
struct StateLog : platform::CentralManagerDelegate {
  std::vector<int64_t> states;
  bool onMain = true;
  std::shared_ptr<platform::DispatchQueue> expectedQueue;
  bool onExpectedQueue = true;

  void centralManagerDidUpdateState(platform::CentralManager& central) override {
    states.push_back(central.state());
    onMain = onMain && platform::RunLoop::isMainThread();
    if (expectedQueue) onExpectedQueue = onExpectedQueue && expectedQueue->isCurrent();
  }
};

class CentralManagerTest : public velmora::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    platform::BluetoothRadio::shared().reset();
  }
  void TearDown() override {
    platform::BluetoothRadio::shared().reset();
    SandboxTest::TearDown();
  }
};

// create does not call the delegate, and the state reads Unknown until the main loop is drained.
// Then the radio's powered-on state arrives on the main thread.
TEST_F(CentralManagerTest, FirstStateArrivesThroughTheDelegateOnTheMainQueue) {
  auto log = std::make_shared<StateLog>();
  auto manager = platform::CentralManager::create(log);
  EXPECT_EQ(manager->state(), platform::CBManagerStateUnknown);
  EXPECT_TRUE(log->states.empty());
  platform::RunLoop::main().drain();
  EXPECT_EQ(log->states, (std::vector<int64_t>{platform::CBManagerStatePoweredOn}));
  EXPECT_TRUE(log->onMain);

  platform::BluetoothRadio::shared().setState(platform::CBManagerStatePoweredOff);
  // Setting the same state twice gives only one callback.
  platform::BluetoothRadio::shared().setState(platform::CBManagerStatePoweredOff);  // no change
  platform::RunLoop::main().drain();
  EXPECT_EQ(log->states, (std::vector<int64_t>{platform::CBManagerStatePoweredOn, platform::CBManagerStatePoweredOff}));
}

// A radio in the Unknown state gives no callback; the first known state, Unauthorized, is the
// first one reported.
TEST_F(CentralManagerTest, UnknownRadioReportsNothingUntilItKnows) {
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateUnknown);
  auto log = std::make_shared<StateLog>();
  auto manager = platform::CentralManager::create(log);
  platform::RunLoop::main().drain();
  EXPECT_TRUE(log->states.empty());
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateUnauthorized);
  platform::RunLoop::main().drain();
  EXPECT_EQ(log->states, (std::vector<int64_t>{platform::CBManagerStateUnauthorized}));
}

TEST_F(CentralManagerTest, DelegateRunsOnTheManagersQueueAndCanBeDropped) {
  auto queue = platform::DispatchQueue::create("bluetooth");
  auto log = std::make_shared<StateLog>();
  log->expectedQueue = queue;
  auto manager = platform::CentralManager::create(log, queue);
  // An empty sync block waits until the work queued earlier on the manager's queue has run, so the
  // delegate call is finished before the checks.
  queue->sync([] {});
  ASSERT_EQ(log->states.size(), 1u);
  EXPECT_TRUE(log->onExpectedQueue);

  // After the delegate is cleared, the manager still takes on the Resetting state but no longer
  // reports it.
  manager->setDelegate({});
  platform::BluetoothRadio::shared().setState(platform::CBManagerStateResetting);
  queue->sync([] {});
  EXPECT_EQ(manager->state(), platform::CBManagerStateResetting);
  EXPECT_EQ(log->states.size(), 1u);
}

}  // namespace
