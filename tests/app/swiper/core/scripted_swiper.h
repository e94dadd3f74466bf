#pragma once
// A reader driver whose answers a test scripts, and a delegate that writes down what it is told.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_delegates.h"
#include "platform/foundation/dispatch_queue.h"
#include "tests/support/test_support.h"

class SwipeInfo;

namespace swiper_test {

// What one operation body does: answer at once with a result, or hold (answer later through
// answer()/answerFor()). A reply may also act on the record the operation was given.
struct Reply {
  VLSwiperResultRef result;  // null: hold
  std::function<void(SwipeInfo*)> effect;

  static Reply hold() { return {}; }
  static Reply with(VLSwiperResultRef r) { return {std::move(r), nullptr}; }
};

// Capability comes from the definition's "capability" (default 24, like the simulated reader).
class ScriptedSwiper : public VLBaseSwiper {
 public:
  explicit ScriptedSwiper(platform::Value config);

  std::atomic<bool> connected{true};

  // The next call of `operation` ("connect", "swipe", "encryptKeyData", "encryptPin",
  // "encryptAmount", "encryptMac", "emv", "inputPinWithAmount") replies so; unscripted calls hold.
  void script(const std::string& operation, Reply reply);
  void script(const std::string& operation, VLSwiperResultRef result) { script(operation, Reply::with(std::move(result))); }

  // Every call of `operation` without a scripted reply answers at once with respond(argument).
  void answerAlways(const std::string& operation, std::function<VLSwiperResultRef(const std::string&)> respond);

  // "operation:argument" of every call, in order.
  std::vector<std::string> calls() const;
  int stops() const { return stops_; }
  // Identity of the operation whose body last held.
  std::optional<VLOperationId> lastHeld() const;

  void connect(VLSwiperCompletion complete) override;
  void swipe(VLSwiperCompletion complete) override;
  void encryptKeyData(const std::string& text, VLSwiperCompletion complete) override;
  void encryptMac(const std::string& text, VLSwiperCompletion complete) override;
  void encryptPin(const std::string& pin, VLSwiperCompletion complete) override;
  void encryptAmount(const std::string& amount, VLSwiperCompletion complete) override;
  void emv(std::shared_ptr<SwipeInfo> info, VLSwiperCompletion complete) override;
  void inputPinWithAmount(const std::string& amount, VLSwiperCompletion complete) override;
  void stopSwiper() override;
  bool isConnected() override { return connected; }

  // Lets queued driver work run: the wrapper and driver queues are drained a few times over,
  // then the main queue. Due timers run first (a post after an advance is a barrier).
  void settle();

  // Exposed for tests of the base.
  using VLBaseSwiper::startSwiperWrapperThreadTimer;

 private:
  void run(const std::string& operation, const std::string& argument, SwipeInfo* info, VLSwiperCompletion complete);

  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Reply>> replies_;
  std::map<std::string, std::function<VLSwiperResultRef(const std::string&)>> always_;
  std::vector<std::string> calls_;
  std::optional<VLOperationId> lastHeld_;
  std::atomic<int> stops_{0};
};

// Records every delegate call as a short line; pause questions answer from `answers`.
class RecordingDelegate : public VLSwiperContextDelegate {
 public:
  std::vector<std::string> events;
  std::map<std::string, bool> answers;  // "didGetSwipeInfo", "willBeginEncrypt", "willCalMac", "willGenXML"
  std::function<void(VLSwiperProcess&, bool)> onInputPin;
  std::function<void(VLSwiperProcess&, VLSwiperResultRef)> onReSwipe;
  std::function<void(VLSwiperProcess&, VLSwiperResultRef)> onFinished;
  VLSwiperResultRef finishedResult;
  int finishedCount = 0;
  VLSwiperResultRef lastDisconnect;

  bool has(const std::string& event) const;

  void processFinished(VLSwiperProcess& process, VLSwiperResultRef result) override;
  std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override {
    return question("didGetSwipeInfo");
  }
  std::optional<bool> processWillBeginEncrypt(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override {
    return question("willBeginEncrypt");
  }
  std::optional<bool> processWillCalMac(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override {
    return question("willCalMac");
  }
  std::optional<bool> processWillGenXML(VLSwiperProcess&, const std::shared_ptr<SwipeInfo>&) override {
    return question("willGenXML");
  }
  void notifySwipe(VLSwiperProcess&) override { events.push_back("notifySwipe"); }
  void notifyReSwipe(VLSwiperProcess& process, VLSwiperResultRef result) override;
  void notifyInputPin(VLSwiperProcess& process, bool appInput) override;

  void swiperBetteryLowState(const std::shared_ptr<VLBaseSwiper>&, const std::any&) override { events.push_back("batteryLow"); }
  void swiperLoadedCardApps(const std::shared_ptr<VLBaseSwiper>&, const std::vector<std::shared_ptr<CardAppObj>>& apps) override {
    events.push_back("loadedCardApps:" + std::to_string(apps.size()));
  }
  void swiperDidConnect(const std::shared_ptr<VLBaseSwiper>&) override { events.push_back("didConnect"); }
  void swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>&, VLSwiperResultRef result) override;
  void swiperPlugged(const std::shared_ptr<VLBaseSwiper>&) override { events.push_back("plugged"); }
  void choiseYourDevice(const std::vector<std::any>& devices) override {
    events.push_back("choiseYourDevice:" + std::to_string(devices.size()));
  }

 private:
  std::optional<bool> question(const std::string& name);
};

// A delegate that implements nothing (answers no question).
class SilentDelegate : public VLSwiperContextDelegate {};

// Registers ScriptedSwiper under its class name for the registry and the context.
void registerScriptedSwiper();

// A device definition for the scripted driver.
platform::Value scriptedDefinition(const std::string& deviceId, int capability);

}  // namespace swiper_test
