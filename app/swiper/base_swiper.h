#pragma once
// VLBaseSwiper: the driver base every reader driver derives from (app/swiper/base_swiper.h).
//
// What it guarantees to the framework above the drivers:
//  - one operation at a time: a second one is refused with code 2, an operation on a reader
//    whose serial is known but whose link is down with code 8 (both answered on the main queue);
//  - every accepted operation ends exactly once, on the main queue: with the body's result, the
//    driver's answer (operationFinishedWithResult), the time-out (code 4), a cancel (code 7) or
//    the loss of the reader (code 8); stopSwiper/clear end it without a result;
//  - after every stop (also after a time-out) new operations wait 2.22 s; delay() extends the gate.
//
// Every accepted operation gets an identity (VLOperationId). An answer, time-out or cancel that
// names an earlier operation is dropped, so a late answer can never end a newer operation.
// Drivers that may answer late should use the forms that carry the id; the plain
// operationFinishedWithResult(result) ends whatever operation is pending.
//
// A subclass passes its class name (the queues are named after it) and its device definition
// to the constructor, then sets its capability. Drivers are always owned by std::shared_ptr
// (callbacks hold weak references); create them with std::make_shared or the registry.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/swiper/swiper_function.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/value.h"

namespace platform {
class DispatchQueue;
class Cancellable;
}  // namespace platform
class VLSwiperContext;

using VLOperationId = uint64_t;

// An operation body runs on swiperQueue. A result ends the operation at once; null means the
// reader stack answers later through operationFinishedWithResult.
using VLSwiperOperation = std::function<VLSwiperResultRef()>;
// The same, told the identity of the operation it runs for, to hand to a late answer.
using VLSwiperIdentifiedOperation = std::function<VLSwiperResultRef(VLOperationId)>;

// A stored call of the reader stack (kept for resendOperation). Its answer always arrives
// through operationFinishedWithResult.
struct VLSwiperInvocation {
  std::string name;  // the vendor call's name, for the log
  std::function<void(VLOperationId)> call;

  VLSwiperInvocation() = default;
  VLSwiperInvocation(std::string n, std::function<void(VLOperationId)> c)
      : name(std::move(n)), call(std::move(c)) {}
  VLSwiperInvocation(std::string n, std::function<void()> c)
      : name(std::move(n)), call([c = std::move(c)](VLOperationId) { c(); }) {}
};

class VLBaseSwiper : public VLSwiperFunction, public std::enable_shared_from_this<VLBaseSwiper> {
 public:
  static constexpr double kDefaultTimeout = 60.0;
  static constexpr double kStopHoldOff = 2.22;

  // initWithConfig: (with initSetupGCD): the queues are "<className>" and "<className>Wrapper".
  VLBaseSwiper(std::string className, platform::Value config);
  ~VLBaseSwiper() override;
  VLBaseSwiper(const VLBaseSwiper&) = delete;
  VLBaseSwiper& operator=(const VLBaseSwiper&) = delete;

  const std::string& className() const { return className_; }

  // --- fields ---------------------------------------------------------------------------
  int32_t capability() const { return capability_; }
  // True when every given bit is set (0 gives true).
  bool hasCapability(int32_t bits) const { return (capability_ & bits) == bits; }

  bool batteryLow() const;
  // Tells every battery observer the new value (also when it did not change).
  void setBatteryLow(bool low);
  using ObservationId = uint64_t;
  ObservationId observeBatteryLow(std::function<void(bool)> observer);
  void removeBatteryLowObservation(ObservationId id);

  std::shared_ptr<VLSwiperConnectObserver> connectObserver() const;
  void setConnectObserver(std::weak_ptr<VLSwiperConnectObserver> observer);

  // Reader serial; empty while no reader is identified.
  std::string csn() const;
  void setCsn(std::string csn);

  const std::shared_ptr<platform::DispatchQueue>& swiperQueue() const { return swiperQueue_; }
  const std::shared_ptr<platform::DispatchQueue>& wrapperQueue() const { return wrapperQueue_; }

  const platform::Value& swipeConfig() const { return swipeConfig_; }
  std::shared_ptr<VLSwiperContext> context() const;
  void setContext(std::weak_ptr<VLSwiperContext> context);
  // The definition's "deviceId".
  std::string name() const;
  void setName(std::string name);

  // Transaction time "yyyyMMddHHmmss" and MAC factor (time + "80") of the current reading.
  std::string time() const;
  std::string factor() const;

  // The hold-off gate, when one was ever set.
  std::optional<platform::Clock::time_point> delayDate() const;

  // --- VLSwiperFunction -------------------------------------------------------------------
  std::string resetFactor() override;
  // Subclasses stop their reader's command first, then call this: clear() and a 2.22 s gate.
  void stopSwiper() override;
  bool isConnected() override { return false; }

  // --- scheduling -------------------------------------------------------------------------
  void doOperation(VLSwiperOperation body, VLSwiperCompletion complete);
  void doOperation(VLSwiperIdentifiedOperation body, VLSwiperCompletion complete);
  void doOperation(VLSwiperOperation body, uint64_t limitTime, VLSwiperCompletion complete);
  void doOperation(VLSwiperIdentifiedOperation body, uint64_t limitTime, VLSwiperCompletion complete);
  void beginSwiperOperation(VLSwiperInvocation invocation, double timeout, VLSwiperCompletion complete);
  // Stores the call as lastInvocation (of the pending operation, when one is pending).
  void retainInvocation(VLSwiperInvocation invocation);

  // Ends the pending operation with this result (from any thread); dropped when none is pending.
  void operationFinishedWithResult(VLSwiperResultRef result);
  // Ends operation `id` only when it is still the pending one; returns whether it did.
  bool operationFinishedWithResult(VLSwiperResultRef result, VLOperationId id);

  // Drops the pending operation without delivering anything.
  void clear();
  // 0 go, 2 busy, 8 reader known but not connected.
  int checkSwiperOperation();
  // Ends the pending operation with code 7, then stopSwiper().
  void cancelOperation();
  // The same for operation `id` only; returns whether it was still pending.
  bool cancelOperation(VLOperationId id);
  bool hasOperation() const;
  // The identity of the pending operation.
  std::optional<VLOperationId> pendingOperation() const;

  // Gives the reader up; subclasses close their link and call this (forgets csn).
  virtual void disconnect();
  // The reader was lost: forgets csn and ends a pending operation with code 8.
  void disconnected();
  // Extends the hold-off gate to now + seconds; never shortens it.
  void delay(double seconds);
  bool deviceAvailable();
  // Runs the pending operation's stored vendor call again on swiperQueue.
  void resendOperation();
  // Queues a pause on wrapperQueue, so that operations scheduled after it start later.
  void sleep(double seconds);

  static std::string getNowDateTime();

  // Name of the device at `index` of the latest choiseBlueDevice list.
  virtual std::optional<std::string> bluetoolsDeviceNameAtSearchListIndex(int64_t index) { return std::nullopt; }
  // Continues a chip transaction with the application the user chose.
  virtual void setApplication(std::shared_ptr<CardAppObj> app) {}

 protected:
  void setCapability(int32_t capability) { capability_ = capability; }
  // Re-arm the pending operation's time-out: after max(seconds, 60) / after exactly seconds.
  void startTimer(double seconds);
  void startSwiperWrapperThreadTimer(double seconds);

 private:
  enum class TimeoutKind { atLeastDefault, exact };
  struct Pending;

  void schedule(VLSwiperIdentifiedOperation body, std::optional<VLSwiperInvocation> invocation,
                double seconds, TimeoutKind kind, VLSwiperCompletion complete);
  void accept(VLSwiperIdentifiedOperation body, std::optional<VLSwiperInvocation> invocation,
              double seconds, TimeoutKind kind, VLSwiperCompletion complete);
  void armTimer(VLOperationId id, platform::Clock::duration after);
  void timeoutFired(VLOperationId id);
  // Takes the completion of the pending operation (of `id` when given) and clears it.
  // Returns false when nothing (or another operation) is pending.
  bool takePending(std::optional<VLOperationId> id, VLSwiperCompletion& complete);
  bool finish(VLSwiperResultRef result, std::optional<VLOperationId> id, bool applyMapping);
  // Ends the operation, stops the reader (with its hold-off), then delivers the result.
  bool finishAndStop(VLSwiperResultRef result, std::optional<VLOperationId> id);

  const std::string className_;
  const platform::Value swipeConfig_;
  int32_t capability_ = 0;
  std::shared_ptr<platform::DispatchQueue> swiperQueue_;
  std::shared_ptr<platform::DispatchQueue> wrapperQueue_;

  mutable std::mutex mutex_;
  bool batteryLow_ = false;
  std::vector<std::pair<ObservationId, std::function<void(bool)>>> batteryObservers_;
  ObservationId nextObservation_ = 1;
  std::weak_ptr<VLSwiperConnectObserver> connectObserver_;
  std::weak_ptr<VLSwiperContext> context_;
  std::string csn_;
  std::string name_;
  std::string time_;
  std::string factor_;
  std::optional<platform::Clock::time_point> delayDate_;
  VLOperationId lastOperationId_ = 0;
  std::unique_ptr<Pending> pending_;  // with its completion, timer and stored vendor call
};
