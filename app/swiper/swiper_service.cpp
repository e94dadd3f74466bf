/*
 * Stands between one driver and the context's delegates. It checks that the reader's transport
 * (audio jack or Bluetooth) is available, connects the driver, and turns driver, audio-route and
 * Bluetooth-state events into delegate calls. Instances must come from create(), which attaches
 * the service as the driver's connect observer and starts the battery-low observation; both of
 * these need the service to already have a shared owner. A connection check either answers at once
 * or parks its completion in checkConnectBlock_. That completion is then answered by a Bluetooth
 * state update, by the timer or by a newer check, and checkGeneration_ makes stale timers do
 * nothing.
 */
#include "app/swiper/swiper_service.h"

#include "app/core/util/log_manager.h"
#include "app/swiper/base_swiper.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_delegates.h"
#include "platform/audio/audio_session.h"
#include "platform/foundation/dispatch_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

std::shared_ptr<VLSwiperService> VLSwiperService::create(std::shared_ptr<VLBaseSwiper> swiper,
                                                         std::shared_ptr<VLSwiperContext> context) {
  auto service = std::make_shared<VLSwiperService>(std::move(swiper), std::move(context));
  if (service->swiper_) service->swiper_->setConnectObserver(service);
  service->addBatteryLowObserve();
  return service;
}

VLSwiperService::VLSwiperService(std::shared_ptr<VLBaseSwiper> swiper, std::shared_ptr<VLSwiperContext> context)
    : swiper_(std::move(swiper)), context_(std::move(context)) {}

VLSwiperService::~VLSwiperService() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (swiper_ && batteryObservation_) swiper_->removeBatteryLowObservation(*batteryObservation_);
  if (checkConnectTimer_) checkConnectTimer_->cancel();
}

// --- delegates ----------------------------------------------------------------------------

void VLSwiperService::tellDelegates(const std::function<void(VLSwiperContextDelegate&)>& block) {
  // Does nothing once the weakly held context is gone.
  if (auto context = context_.lock()) context->enumerateDelgateUsingBlock(block);
}

void VLSwiperService::tellDelegatesOnMain(std::function<void(VLSwiperContextDelegate&)> block) {
  // Holds the service weakly, so a service freed before the posted block runs sends nothing.
  platform::onMain([weak = weak_from_this(), block = std::move(block)] {
    if (auto self = weak.lock()) self->tellDelegates(block);
  });
}

// --- connection check ---------------------------------------------------------------------

int VLSwiperService::checkConnectResult() const {
  // Audio is checked before Bluetooth when a driver declares both bits. The result is 0 only for a
  // Bluetooth state not listed here, such as Unknown, meaning no answer yet. A driver with neither
  // bit counts as connected.
  if (swiper_->hasCapability(VLSwiperCapabilityAudio)) {
    return audioAvailable_ ? VLSwiperResultSuccess : VLSwiperResultNotConnected;
  }
  if (swiper_->hasCapability(VLSwiperCapabilityBluetooth)) {
    switch (bleState_) {
      case platform::CBManagerStateUnsupported: return VLSwiperResultBluetoothUnsupported;
      case platform::CBManagerStateUnauthorized: return VLSwiperResultBluetoothUnauthorized;
      case platform::CBManagerStatePoweredOff: return VLSwiperResultBluetoothOff;
      case platform::CBManagerStatePoweredOn: return VLSwiperResultSuccess;
      default: return 0;
    }
  }
  return VLSwiperResultSuccess;
}

void VLSwiperService::checkConnect(VLSwiperCompletion complete) {
  if (swiper_->hasCapability(VLSwiperCapabilityAudio)) {
    // Observation starts lazily here, so the first check also reads the current headphone or
    // Bluetooth state before checkConnectResult runs.
    configAudio();
  } else if (swiper_->hasCapability(VLSwiperCapabilityBluetooth)) {
    configBlueTooth();
  }
  int code = checkConnectResult();
  if (code != 0) {
    if (complete) complete(VLSwiperResult::resultWithCode(code));
    return;
  }
  // Bluetooth state not known yet: wait for it, at most 2.0 s. A caller already waiting is
  // answered "busy" rather than forgotten.
  if (checkConnectBlock_) {
    auto superseded = std::move(checkConnectBlock_);
    checkConnectBlock_ = nullptr;
    superseded(VLSwiperResult::failResultWithCode(VLSwiperResultBusy));
  }
  if (checkConnectTimer_) checkConnectTimer_->cancel();
  checkConnectBlock_ = std::move(complete);
  // A timer cancelled too late, or one left over from an earlier check, sees a different counter
  // and does nothing.
  auto generation = ++checkGeneration_;
  checkConnectTimer_ = platform::RunLoop::current().postAfter(
      platform::seconds(kCheckConnectLimit), [weak = weak_from_this(), generation] {
        auto self = weak.lock();
        if (self && self->checkGeneration_ == generation) self->bleConnectTimeout();
      });
}

void VLSwiperService::answerCheck(VLSwiperResultRef result) {
  // The block is taken out and the state reset before the block is called, so a completion that
  // starts a new check does not have its own block wiped.
  auto block = std::move(checkConnectBlock_);
  checkConnectBlock_ = nullptr;
  if (checkConnectTimer_) checkConnectTimer_->cancel();
  checkConnectTimer_ = nullptr;
  ++checkGeneration_;
  if (block) block(std::move(result));
}

void VLSwiperService::bleConnectTimeout() {
  // Does nothing if the check has already been answered.
  if (!checkConnectBlock_) return;
  answerCheck(VLSwiperResult::failResultWithCode(VLSwiperResultTimeout));
}

// --- connecting ---------------------------------------------------------------------------

void VLSwiperService::connectSwiper(VLSwiperCompletion complete) {
  // When already connected, a completion receives swiper_->csn() as its value; without a
  // completion, the delegates are told instead.
  if (swiper_->deviceAvailable()) {
    if (complete) {
      complete(VLSwiperResult::successResult(swiper_->csn()));
    } else {
      tellDelegates([&](VLSwiperContextDelegate& d) { d.swiperDidConnect(swiper_); });
    }
    return;
  }
  checkConnect([weak = weak_from_this(), complete](VLSwiperResultRef check) {
    auto self = weak.lock();
    if (!self) return;
    if (!check || !check->isSuccess()) {
      if (complete) {
        // With a completion the caller sees every failure, including Busy, and no delegate is
        // told.
        complete(check);
      } else if (!check || check->code() != VLSwiperResultBusy) {
        // A connect superseded by a newer one leaves the outcome to the newer one.
        self->tellDelegates([&](VLSwiperContextDelegate& d) { d.swiperDidDisconnect(self->swiper_, check); });
      }
      return;
    }
    // The inner callback captures the service only weakly and locks it only on the delegate path,
    // so a completion is still called even after the service is gone.
    self->swiper_->connect([weak, complete](VLSwiperResultRef result) {
      if (complete) {
        complete(result);
        return;
      }
      auto self = weak.lock();
      if (!self) return;
      if (result && result->isSuccess()) {
        self->tellDelegates([&](VLSwiperContextDelegate& d) { d.swiperDidConnect(self->swiper_); });
      } else {
        self->tellDelegates([&](VLSwiperContextDelegate& d) { d.swiperDidDisconnect(self->swiper_, result); });
      }
    });
  });
}

void VLSwiperService::disConnectSwiper() {
  // The observer and observations are detached before the driver disconnects, so any state change
  // the driver reports during disconnect no longer reaches the service.
  swiper_->setConnectObserver({});
  if (swiper_->hasCapability(VLSwiperCapabilityAudio)) {
    platform::NotificationCenter::defaultCenter().removeObserver(this, platform::kAudioSessionRouteChangeNotification);
    audioAvailable_ = false;
    observingAudio_ = false;
  } else if (swiper_->hasCapability(VLSwiperCapabilityBluetooth)) {
    if (centralManager_) centralManager_->setDelegate({});
    centralManager_ = nullptr;
    // Resetting these makes the next checkConnect create a fresh central manager and read its
    // state again.
    bleState_ = platform::CBManagerStateUnknown;
    observingBLE_ = false;
  }
  removeBatteryLowObserve();
  swiper_->disconnect();
  // A pending check is dropped without being answered.
  checkConnectBlock_ = nullptr;
  if (checkConnectTimer_) checkConnectTimer_->cancel();
  checkConnectTimer_ = nullptr;
  ++checkGeneration_;
}

// --- VLSwiperFunction ---------------------------------------------------------------------

void VLSwiperService::encryptMac(const std::string& text, VLSwiperCompletion complete) {
  if (swiper_->deviceAvailable()) {
    swiper_->encryptMac(text, std::move(complete));
  } else if (complete) {
    // Without an available reader, the driver is not called and the completion gets a failure with
    // a fixed message.
    complete(VLSwiperResult::failResultWithMsg("刷卡器未连接"));
  }
}

std::string VLSwiperService::resetFactor() {
  // Empty when no reader is available.
  return swiper_->deviceAvailable() ? swiper_->resetFactor() : std::string();
}

// --- driver events ------------------------------------------------------------------------

void VLSwiperService::connectStateChanged(VLSwiperConnectState state, VLSwiperResultRef result) {
  switch (state) {
    case VLSwiperConnectStatePlugged:
      if (swiper_->hasCapability(VLSwiperCapabilityAudio)) {
        // The jack needs a moment after plugging before the reader answers.
        swiper_->delay(kPlugHoldOff);
        tellDelegatesOnMain([swiper = swiper_](VLSwiperContextDelegate& d) { d.swiperPlugged(swiper); });
      } else if (swiper_->hasCapability(VLSwiperCapabilityBluetooth)) {
        // For a Bluetooth reader, a plugged event already means connected.
        tellDelegatesOnMain([swiper = swiper_](VLSwiperContextDelegate& d) { d.swiperDidConnect(swiper); });
      }
      break;
    case VLSwiperConnectStateDisconnected: {
      // A driver that reports no reason gets a NotConnected failure, so delegates always receive a
      // result.
      auto reason = result ? result : VLSwiperResult::failResultWithCode(VLSwiperResultNotConnected);
      tellDelegatesOnMain([swiper = swiper_, reason](VLSwiperContextDelegate& d) { d.swiperDidDisconnect(swiper, reason); });
      break;
    }
    default:
      break;
  }
}

void VLSwiperService::choiseBlueDevice(const std::vector<std::any>& devices) {
  tellDelegates([&](VLSwiperContextDelegate& d) { d.choiseYourDevice(devices); });
}

void VLSwiperService::swiperCardSupportedApps(const std::shared_ptr<VLBaseSwiper>& swiper,
                                              const std::vector<std::shared_ptr<CardAppObj>>& apps) {
  tellDelegates([&](VLSwiperContextDelegate& d) { d.swiperLoadedCardApps(swiper, apps); });
}

// --- observations -------------------------------------------------------------------------

void VLSwiperService::addBatteryLowObserve() {
  // The guard keeps repeated calls to a single observation; only a change to low battery is
  // reported, never the recovery.
  if (batteryObservation_ || !swiper_) return;
  batteryObservation_ = swiper_->observeBatteryLow([weak = weak_from_this()](bool low) {
    auto self = weak.lock();
    if (!self || !low) return;
    self->tellDelegates([&](VLSwiperContextDelegate& d) { d.swiperBetteryLowState(self->swiper_, {}); });
  });
}

void VLSwiperService::removeBatteryLowObserve() {
  if (!batteryObservation_) return;
  swiper_->removeBatteryLowObservation(*batteryObservation_);
  batteryObservation_.reset();
}

void VLSwiperService::configAudio() {
  if (observingAudio_) return;
  observingAudio_ = true;
  // shared_from_this needs an existing shared owner, so configAudio must not run from the
  // constructor.
  platform::NotificationCenter::defaultCenter().addObserver(
      shared_from_this(), platform::kAudioSessionRouteChangeNotification,
      [weak = weak_from_this()](const platform::Notification& note) {
        auto self = weak.lock();
        if (!self) return;
        uint32_t reason = platform::AudioSessionRouteChangeReasonUnknown;
        if (note.userInfo.is_object()) {
          auto it = note.userInfo.find(platform::kAudioSessionRouteChangeReasonKey);
          // A missing or non-unsigned reason stays Unknown, which audioRouteChanged ignores.
          if (it != note.userInfo.end() && it->is_number_unsigned()) reason = it->get<uint32_t>();
        }
        self->audioRouteChanged(reason);
      });
  audioAvailable_ = platform::AudioSession::shared().isHeadphonePlugged();
}

void VLSwiperService::configBlueTooth() {
  if (observingBLE_) return;
  // The manager gets the service weakly as its delegate. If its first state is undecided,
  // checkConnect waits for centralManagerDidUpdateState.
  centralManager_ = platform::CentralManager::create(weak_from_this());
  observingBLE_ = true;
  bleState_ = centralManager_->state();
}

void VLSwiperService::audioRouteChanged(uint32_t reason) {
  if (!swiper_->hasCapability(VLSwiperCapabilityAudio)) return;
  bool headphones = platform::AudioSession::shared().isHeadphonePlugged();
  // An unplug counts only when headphones are really gone, and the driver's csn is cleared so a
  // later connect does not report the old one.
  if (reason == platform::AudioSessionRouteChangeReasonOldDeviceUnavailable) {
    if (headphones) return;
    audioAvailable_ = false;
    swiper_->setCsn({});
    connectStateChanged(VLSwiperConnectStateDisconnected, nullptr);
  } else if (reason == platform::AudioSessionRouteChangeReasonNewDeviceAvailable && headphones) {
    audioAvailable_ = true;
    connectStateChanged(VLSwiperConnectStatePlugged, nullptr);
  }
}

void VLSwiperService::centralManagerDidUpdateState(platform::CentralManager& central) {
  bleState_ = central.state();
  // An undecided state (code 0) is ignored. A decided one answers any pending check; otherwise
  // only a non-success state reports a disconnect, so powering on alone announces no connection.
  int code = checkConnectResult();
  if (code == 0) return;
  if (checkConnectBlock_) {
    answerCheck(VLSwiperResult::resultWithCode(code));
    return;
  }
  if (code != VLSwiperResultSuccess) connectStateChanged(VLSwiperConnectStateDisconnected, nullptr);
}
