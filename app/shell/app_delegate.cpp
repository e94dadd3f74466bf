/*
 * Handles the application's lifecycle. Launch builds the application data, account model and
 * swiper context and registers for the "loginExpire" notification. Going to the background sets or
 * clears the home-screen shortcuts according to the login state, a tapped shortcut is reposted as
 * a notification, and logout clears the location data and replaces the account model. At launch
 * appData_ must exist before its swipe channel is read.
 */
#include "app/shell/app_delegate.h"

#include <cstdlib>
#include <string>

#include "app/core/app/application_data.h"
#include "app/core/app/usage_analytic_manager.h"
#include "app/core/models/account_model.h"
#include "app/core/notices/sql_kit.h"
#include "app/core/notices/task_handler.h"
#include "app/swiper/swiper_context.h"
#include "app/swiper/swiper_selector_model.h"
#include "platform/foundation/device.h"
#include "platform/foundation/notification_center.h"

namespace {
constexpr int kStatusBarLightContent = 1;
}

VLAppDelegate::VLAppDelegate() = default;

VLAppDelegate::~VLAppDelegate() {
  // Removes the launch-time registration, which is keyed by this delegate.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool VLAppDelegate::didFinishLaunching(platform::Application& app, const platform::Value&) {
  appData_ = std::make_shared<ApplicationData>();
  configAppEnvironment();
  accountModel_ = std::make_shared<VLAccountModel>();

  // The channel id is set before the context below is created.
  VLSwiperContext::setDefaultConfigChannelId(appData_->swipeConfigChannelId());
  auto selector = std::make_shared<SwiperSelectorModelImp>("swiperItem");
  swiperContext_ = VLSwiperContext::contextWithDefaultServiceConfigWithSwiperPresentModel(selector);

  UsageAnalyticManager::initUsageAnalytic();
  SqlKit::sharedAPIKit()->create_table();

  // shared_from_this throws std::bad_weak_ptr unless the delegate is already owned by a
  // std::shared_ptr.
  GolableAttribute::addAuthenticationItem(shared_from_this());
  app.setStatusBarStyle(kStatusBarLightContent);

  // The closure holds only a weak pointer; once the delegate is gone, the lock fails and the
  // notification is dropped.
  std::weak_ptr<VLAppDelegate> weakSelf = shared_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      shared_from_this(), "loginExpire", [weakSelf](const platform::Notification& note) {
        if (auto self = weakSelf.lock()) self->loginExpireHandler(note.object);
      });
  return true;
}

void VLAppDelegate::didEnterBackground(platform::Application& app) {
  // Below system version 9.0 the shortcuts are left untouched.
  if (platform::Device::systemVersionNumber() < 9.0) return;
  if (accountModel_ && accountModel_->isDidLogin()) {
    setApplicationShortcutIfNeeded(app);
  } else {
    // With no account model or no login, any shortcuts are cleared.
    app.setShortcutItems(std::nullopt);
  }
}

void VLAppDelegate::setApplicationShortcutIfNeeded(platform::Application& app) {
  app.setShortcutItems(std::vector<platform::ShortcutItem>{{"collectMoney", "收款"}, {"transfer", "快速转账"}});
}

void VLAppDelegate::performActionForShortcutItem(platform::Application&, const platform::ShortcutItem& item,
                                                 const std::function<void(bool)>& completion) {
  // The completion is reported as true before the notification is posted, whatever its listeners
  // then do.
  completion(true);
  // The shortcut's type string travels as the notification's object.
  platform::NotificationCenter::defaultCenter().post(kQualificationCompleteDidTouch, item.type);
}

void VLAppDelegate::loginExpireHandler(const std::any& object) { GolableAttribute::logout(object); }

void VLAppDelegate::logoutSender(const std::any&) {
  appData_->clearLocationInfo();
  // The model is replaced with a new one, not cleared, so holders of the old shared pointer keep
  // the old state.
  accountModel_ = std::make_shared<VLAccountModel>();
  if (swiperContext_) swiperContext_->destroyService();
  VLTaskHandler::sharedInstance()->stopTimerTask();
}
