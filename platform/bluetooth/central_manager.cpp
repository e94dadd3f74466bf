/*
 * Keeps each central manager's state in step with one process-wide radio. The radio holds its
 * managers weakly; setState copies the live ones under its lock, then calls each one's
 * radioStateChanged outside it. That call posts to the manager's queue, where the state is stored
 * and the delegate told only when the state differs. create attaches before reading the radio's
 * state, so a change landing between the two still reaches the new manager.
 */
#include "platform/bluetooth/central_manager.h"

#include <algorithm>

#include "platform/foundation/dispatch_queue.h"

namespace platform {

std::shared_ptr<CentralManager> CentralManager::create(std::weak_ptr<CentralManagerDelegate> delegate,
                                                       std::shared_ptr<DispatchQueue> queue) {
  // Token is private, so only create can build a manager, and every manager is owned by a
  // shared_ptr; weak_from_this in radioStateChanged depends on that.
  auto manager = std::make_shared<CentralManager>(Token{}, std::move(delegate), std::move(queue));
  BluetoothRadio::shared().attach(manager);
  // As on the phone, the first state arrives through the delegate, not at creation.
  auto state = BluetoothRadio::shared().state();
  // An unknown radio posts nothing, and the manager stays unknown until the next setState.
  if (state != CBManagerStateUnknown) manager->radioStateChanged(state);
  return manager;
}

CentralManager::CentralManager(Token, std::weak_ptr<CentralManagerDelegate> delegate,
                               std::shared_ptr<DispatchQueue> queue)
    : delegate_(std::move(delegate)), queue_(std::move(queue)) {}

CentralManager::~CentralManager() = default;

int64_t CentralManager::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::shared_ptr<CentralManagerDelegate> CentralManager::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void CentralManager::setDelegate(std::weak_ptr<CentralManagerDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

DispatchQueue& CentralManager::queue() const { return queue_ ? *queue_ : DispatchQueue::main(); }

void CentralManager::radioStateChanged(int64_t state) {
  // The state changes when the update is delivered, so a manager never reports a state its
  // delegate has not been told of.
  queue().async([weak = weak_from_this(), state] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->mutex_);
      // Repeats are dropped: create posting powered on and a racing setState(powered on) tell the
      // delegate once.
      if (self->state_ == state) return;
      self->state_ = state;
    }
    // Called with the mutex released, so the delegate may call state() or setDelegate.
    if (auto delegate = self->delegate()) delegate->centralManagerDidUpdateState(*self);
  });
}

BluetoothRadio& BluetoothRadio::shared() {
  static auto* radio = new BluetoothRadio;
  return *radio;
}

int64_t BluetoothRadio::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void BluetoothRadio::setState(int64_t state) {
  std::vector<std::shared_ptr<CentralManager>> live;
  {
    std::lock_guard lock(mutex_);
    state_ = state;
    std::erase_if(managers_, [](const auto& m) { return m.expired(); });
    for (auto& m : managers_) {
      if (auto manager = m.lock()) live.push_back(std::move(manager));
    }
  }
  // Managers are notified outside the radio's lock, after expired ones are pruned.
  for (auto& manager : live) manager->radioStateChanged(state);
}

void BluetoothRadio::reset() {
  std::lock_guard lock(mutex_);
  // Managers are forgotten without being told; each keeps the state it last received.
  state_ = CBManagerStatePoweredOn;
  managers_.clear();
}

void BluetoothRadio::attach(const std::shared_ptr<CentralManager>& manager) {
  std::lock_guard lock(mutex_);
  std::erase_if(managers_, [](const auto& m) { return m.expired(); });
  managers_.push_back(manager);
}

}  // namespace platform
