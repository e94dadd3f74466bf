#pragma once
// What screens and models implement to follow the reader: connection events (VLSwiperDelegate),
// reading-session events and pause questions (VLSwiperProcessDelegate), and both joined with
// the Bluetooth list and the simulated reader's card question (VLSwiperContextDelegate).
// Every method is optional. The four pause questions answer std::nullopt by default, which
// means "not implemented": such a delegate is not asked.
#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "app/swiper/swiper_result.h"
#include "platform/foundation/value.h"

class VLBaseSwiper;
class VLSwiperProcess;
class SwipeInfo;
class CardAppObj;

class VLSwiperDelegate {
 public:
  virtual ~VLSwiperDelegate() = default;
  // swiper:betteryLowState: (the object is empty when the service sends it)
  virtual void swiperBetteryLowState(const std::shared_ptr<VLBaseSwiper>& swiper, const std::any& state) {}
  // swiper:didChangeState: (declared, never sent)
  virtual void swiperDidChangeState(const std::shared_ptr<VLBaseSwiper>& swiper, const std::any& state) {}
  // swiper:didChangeSearchDevices: (the simulated reader hands its "posDevices" array)
  virtual void swiperDidChangeSearchDevices(const std::shared_ptr<VLBaseSwiper>& swiper,
                                            const platform::Value& devices) {}
  // swiper:loadedCardApps:
  virtual void swiperLoadedCardApps(const std::shared_ptr<VLBaseSwiper>& swiper,
                                    const std::vector<std::shared_ptr<CardAppObj>>& apps) {}
  virtual void swiperDidConnect(const std::shared_ptr<VLBaseSwiper>& swiper) {}
  virtual void swiperDidDisconnect(const std::shared_ptr<VLBaseSwiper>& swiper, VLSwiperResultRef result) {}
  virtual void swiperPlugged(const std::shared_ptr<VLBaseSwiper>& swiper) {}
  // declared, never sent
  virtual void swiperUnplugged(const std::shared_ptr<VLBaseSwiper>& swiper) {}
};

class VLSwiperProcessDelegate {
 public:
  virtual ~VLSwiperProcessDelegate() = default;
  // Once when the reading ends.
  virtual void processFinished(VLSwiperProcess& process, VLSwiperResultRef result) {}
  // The pause questions: true go on, false pause, nullopt not implemented.
  virtual std::optional<bool> processDidGetSwipeInfo(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) {
    return std::nullopt;
  }
  virtual std::optional<bool> processWillBeginEncrypt(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) {
    return std::nullopt;
  }
  virtual std::optional<bool> processWillCalMac(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) {
    return std::nullopt;
  }
  virtual std::optional<bool> processWillGenXML(VLSwiperProcess& process, const std::shared_ptr<SwipeInfo>& info) {
    return std::nullopt;
  }
  // The reader starts waiting for a card.
  virtual void notifySwipe(VLSwiperProcess& process) {}
  // The swipe failed and may be repeated (reswipe) or cancelled.
  virtual void notifyReSwipe(VLSwiperProcess& process, VLSwiperResultRef result) {}
  // Never sent by the process.
  virtual void notifySetAmount(VLSwiperProcess& process) {}
  // The PIN is due; appInput: the phone collects it and calls appDidInputPin.
  virtual void notifyInputPin(VLSwiperProcess& process, bool appInput) {}
};

class VLSwiperContextDelegate : public VLSwiperProcessDelegate, public VLSwiperDelegate {
 public:
  // The Bluetooth devices found so far.
  virtual void choiseYourDevice(const std::vector<std::any>& devices) {}
  // The simulated reader asks for a test card ("cards" of its definition); the answer is
  // FakeSwiper::selectCard with the card's track-2 text.
  virtual void choiseCardForMockSwiper(const platform::Value& cards, const std::shared_ptr<VLBaseSwiper>& mockSwiper) {}
};
