#pragma once
// The Bluetooth LE central manager as the app sees it, and the phone's Bluetooth radio as tests
// drive it. A new manager starts in state unknown and learns the radio's state through its
// delegate, on the queue it was created with (the main queue by default), as on the phone.
//
// Later: scanning with filters and duplicates, connecting and retrieving peripherals, and the
// peripherals' services and characteristics join here (peripheral.h), with the matching
// delegate callbacks below; the radio then carries the simulated peripherals in range.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class DispatchQueue;

enum CBManagerState : int64_t {
  CBManagerStateUnknown = 0,
  CBManagerStateResetting = 1,
  CBManagerStateUnsupported = 2,
  CBManagerStateUnauthorized = 3,
  CBManagerStatePoweredOff = 4,
  CBManagerStatePoweredOn = 5,
};

class CentralManager;

class CentralManagerDelegate {
 public:
  virtual ~CentralManagerDelegate() = default;
  virtual void centralManagerDidUpdateState(CentralManager& central) = 0;
  // Later: didDiscoverPeripheral, didConnectPeripheral, didFailToConnectPeripheral,
  // didDisconnectPeripheral.
};

class CentralManager : public std::enable_shared_from_this<CentralManager> {
  struct Token {};

 public:
  // `queue` null means the main queue. The manager tells `delegate` its first known state
  // shortly after creation (when the radio's state is not unknown).
  static std::shared_ptr<CentralManager> create(std::weak_ptr<CentralManagerDelegate> delegate,
                                                std::shared_ptr<DispatchQueue> queue = nullptr);
  CentralManager(Token, std::weak_ptr<CentralManagerDelegate> delegate, std::shared_ptr<DispatchQueue> queue);
  ~CentralManager();

  int64_t state() const;
  std::shared_ptr<CentralManagerDelegate> delegate() const;
  void setDelegate(std::weak_ptr<CentralManagerDelegate> delegate);

 private:
  friend class BluetoothRadio;
  // The radio changed: take the new state and tell the delegate on the manager's queue.
  void radioStateChanged(int64_t state);
  DispatchQueue& queue() const;

  mutable std::mutex mutex_;
  int64_t state_ = CBManagerStateUnknown;
  std::weak_ptr<CentralManagerDelegate> delegate_;
  std::shared_ptr<DispatchQueue> queue_;
};

// The phone's Bluetooth hardware. Tests set its state; every live manager follows.
class BluetoothRadio {
 public:
  static BluetoothRadio& shared();

  int64_t state() const;
  // simulateStateChange: every live central manager reports the new state to its delegate.
  void setState(int64_t state);
  // Back to powered on with no managers remembered (between tests).
  void reset();

 private:
  friend class CentralManager;
  void attach(const std::shared_ptr<CentralManager>& manager);

  mutable std::mutex mutex_;
  int64_t state_ = CBManagerStatePoweredOn;
  std::vector<std::weak_ptr<CentralManager>> managers_;
};

}  // namespace platform
