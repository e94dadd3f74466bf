/*
 * Implements the scripted test driver and its helpers. Each operation call is logged, then
 * answered from a FIFO of replies scripted for that operation name, else from an answerAlways
 * responder, else held. The chosen reply is run as an operation body through the base's
 * doOperation. A held body records its operation id so a test can answer it later.
 * RecordingDelegate writes each delegate call into its events list as one line, and the last two
 * functions register the driver and build a device definition for it.
 */
#include "tests/app/swiper/core/scripted_swiper.h"

#include "app/swiper/record/swipe_info.h"
#include "app/swiper/swiper_registry.h"

namespace swiper_test {

namespace {
// Uses "capability" only when the config is an object holding an integer there; anything else
// gives the magcard and IC card default.
int capabilityOf(const platform::Value& config) {
  if (config.is_object() && config.contains("capability") && config["capability"].is_number_integer()) {
    return config["capability"].get<int>();
  }
  return VLSwiperCapabilityMagcard | VLSwiperCapabilityICCard;
}
}  // namespace

// The base receives the class name, which labels the driver queue and, with "Wrapper" appended,
// the wrapper queue.
ScriptedSwiper::ScriptedSwiper(platform::Value config) : VLBaseSwiper("ScriptedSwiper", config) {
  setCapability(capabilityOf(config));
}

void ScriptedSwiper::script(const std::string& operation, Reply reply) {
  std::lock_guard lock(mutex_);
  // Replies queue up, so several scripted replies for one operation are used in the order they
  // were added.
  replies_[operation].push_back(std::move(reply));
}

void ScriptedSwiper::answerAlways(const std::string& operation,
                                  std::function<VLSwiperResultRef(const std::string&)> respond) {
  std::lock_guard lock(mutex_);
  always_[operation] = std::move(respond);
}

std::vector<std::string> ScriptedSwiper::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::optional<VLOperationId> ScriptedSwiper::lastHeld() const {
  std::lock_guard lock(mutex_);
  return lastHeld_;
}

void ScriptedSwiper::run(const std::string& operation, const std::string& argument, SwipeInfo* info,
                         VLSwiperCompletion complete) {
  Reply reply;
  {
    // The lock is held only while the reply is chosen and is released before doOperation, because
    // a holding body takes mutex_ again.
    std::lock_guard lock(mutex_);
    calls_.push_back(argument.empty() ? operation : operation + ":" + argument);
    auto& queue = replies_[operation];
    if (!queue.empty()) {
      reply = std::move(queue.front());
      queue.pop_front();
    } else if (auto it = always_.find(operation); it != always_.end()) {
      reply.result = it->second(argument);
    }
  }
  doOperation(
      [this, operation, reply, info](VLOperationId id) -> VLSwiperResultRef {
        // The effect runs before the hold check, so a held reply still acts on the record.
        if (reply.effect) reply.effect(info);
        if (!reply.result) {
          std::lock_guard lock(mutex_);
          lastHeld_ = id;
          return nullptr;
        }
        // A successful connect stores its string value as the serial number, or an empty one if it
        // has none, and this is what makes deviceAvailable true.
        if (operation == "connect" && reply.result->isSuccess()) setCsn(reply.result->stringValue().value_or(""));
        return reply.result;
      },
      std::move(complete));
}

void ScriptedSwiper::connect(VLSwiperCompletion complete) { run("connect", "", nullptr, std::move(complete)); }
void ScriptedSwiper::swipe(VLSwiperCompletion complete) { run("swipe", "", nullptr, std::move(complete)); }
void ScriptedSwiper::encryptKeyData(const std::string& text, VLSwiperCompletion complete) {
  run("encryptKeyData", text, nullptr, std::move(complete));
}
void ScriptedSwiper::encryptMac(const std::string& text, VLSwiperCompletion complete) {
  run("encryptMac", text, nullptr, std::move(complete));
}
void ScriptedSwiper::encryptPin(const std::string& pin, VLSwiperCompletion complete) {
  run("encryptPin", pin, nullptr, std::move(complete));
}
void ScriptedSwiper::encryptAmount(const std::string& amount, VLSwiperCompletion complete) {
  run("encryptAmount", amount, nullptr, std::move(complete));
}
void ScriptedSwiper::emv(std::shared_ptr<SwipeInfo> info, VLSwiperCompletion complete) {
  // The record outlives the operation: the reading keeps it until it ends.
  run("emv", "", info.get(), std::move(complete));
}
void ScriptedSwiper::inputPinWithAmount(const std::string& amount, VLSwiperCompletion complete) {
  run("inputPinWithAmount", amount, nullptr, std::move(complete));
}

void ScriptedSwiper::stopSwiper() {
  ++stops_;
  VLBaseSwiper::stopSwiper();
}

// Three rounds let work that is posted back and forth between the wrapper and driver queues finish
// before the main queue is drained.
void ScriptedSwiper::settle() {
  for (int round = 0; round < 3; ++round) {
    wrapperQueue()->sync([] {});
    swiperQueue()->sync([] {});
  }
  platform::RunLoop::main().drain();
}

bool RecordingDelegate::has(const std::string& event) const {
  for (const auto& e : events) {
    if (e == event) return true;
  }
  return false;
}

std::optional<bool> RecordingDelegate::question(const std::string& name) {
  events.push_back(name);
  auto it = answers.find(name);
  // A question with no entry in answers continues with true.
  return it == answers.end() ? true : it->second;
}

void RecordingDelegate::processFinished(VLSwiperProcess& process, VLSwiperResultRef result) {
  // A null result is logged with code 0.
  events.push_back("processFinished:" + std::to_string(result ? result->code() : 0));
  finishedResult = result;
  ++finishedCount;
  if (onFinished) onFinished(process, result);
}

void RecordingDelegate::notifyReSwipe(VLSwiperProcess& process, VLSwiperResultRef result) {
  events.push_back("notifyReSwipe:" + std::to_string(result ? result->code() : 0));
  if (onReSwipe) onReSwipe(process, result);
}

void RecordingDelegate::notifyInputPin(VLSwiperProcess& process, bool appInput) {
  events.push_back(appInput ? "notifyInputPin:app" : "notifyInputPin:reader");
  if (onInputPin) onInputPin(process, appInput);
}

void RecordingDelegate::swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>&, VLSwiperResultRef result) {
  events.push_back("didDisconnect:" + std::to_string(result ? result->code() : 0));
  lastDisconnect = result;
}

void registerScriptedSwiper() {
  // The factory builds a ScriptedSwiper from whatever definition the registry passes, so
  // capabilityOf supplies the default when the definition has no capability.
  VLSwiperRegistry::registerDriver("ScriptedSwiper", [](const platform::Value& config) {
    return std::static_pointer_cast<VLBaseSwiper>(std::make_shared<ScriptedSwiper>(config));
  });
}

platform::Value scriptedDefinition(const std::string& deviceId, int capability) {
  return platform::Value{{"deviceId", deviceId}, {"description", deviceId}, {"swiper", "ScriptedSwiper"},
                         {"capability", capability}};
}

}  // namespace swiper_test
