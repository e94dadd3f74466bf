/*
 * Default bodies for the VLSwiperFunction operations that take a completion. Each one passes its
 * completion to a single helper, which posts a failure result with a fixed message to the main
 * queue. A driver that overrides none of them still answers every call exactly once, and always
 * after the call returns. Arguments other than the completion are ignored.
 */
#include "app/swiper/swiper_function.h"

#include "platform/foundation/dispatch_queue.h"

namespace {
// An operation the driver does not offer ends like any other failure: once, on the main queue.
void unsupported(VLSwiperCompletion complete) {
  // A null completion means nobody is waiting, so nothing is posted.
  if (!complete) return;
  // The completion is moved into the posted task, so it never runs inside the caller's stack.
  platform::onMain([complete = std::move(complete)] {
    complete(VLSwiperResult::failResultWithMsg("设备不支持此操作"));
  });
}
}  // namespace

void VLSwiperFunction::connect(VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::swipe(VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::encryptKeyData(const std::string&, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::encryptMac(const std::string&, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::encryptPin(const std::string&, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::encryptAmount(const std::string&, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::emv(std::shared_ptr<SwipeInfo>, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::secondIssuance(const std::string&, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::inputPinWithAmount(const std::string&, VLSwiperCompletion complete) { unsupported(std::move(complete)); }
void VLSwiperFunction::print(const std::string&, std::shared_ptr<const platform::Image>, VLSwiperCompletion complete) {
  unsupported(std::move(complete));
}
