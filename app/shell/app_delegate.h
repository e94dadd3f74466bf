#pragma once
// The application delegate: it creates the process-wide objects in a fixed launch order,
// owns them for the life of the process, turns "loginExpire" into a logout and keeps the
// home-screen shortcuts in step with the login.
#include <any>
#include <memory>

#include "app/core/app/golable_attribute.h"
#include "platform/ui/application.h"

class VLAppDelegate : public platform::ApplicationDelegate,
                      public VLApplicationObjects,
                      public VLAuthentication,
                      public std::enable_shared_from_this<VLAppDelegate> {
 public:
  VLAppDelegate();
  ~VLAppDelegate() override;

  // platform::ApplicationDelegate
  bool didFinishLaunching(platform::Application& app, const platform::Value& options) override;
  void didEnterBackground(platform::Application& app) override;
  void performActionForShortcutItem(platform::Application& app, const platform::ShortcutItem& item,
                                    const std::function<void(bool)>& completion) override;

  // VLApplicationObjects
  std::shared_ptr<ApplicationData> appData() const override { return appData_; }
  std::shared_ptr<VLAccountModel> accountModel() const override { return accountModel_; }
  std::shared_ptr<VLSwiperContext> swiperContext() const override { return swiperContext_; }

  // VLAuthentication: the delegate's part of every logout.
  void logoutSender(const std::any& sender) override;

  void setApplicationShortcutIfNeeded(platform::Application& app);
  void loginExpireHandler(const std::any& object);
  // The environment hook of the launch; this build configures nothing there.
  void configAppEnvironment() {}

 private:
  std::shared_ptr<ApplicationData> appData_;
  std::shared_ptr<VLAccountModel> accountModel_;
  std::shared_ptr<VLSwiperContext> swiperContext_;
};

// Posted when a home-screen shortcut is chosen; the object is the shortcut's type
// ("collectMoney" or "transfer") so that the screens can tell them apart.
inline constexpr const char* kQualificationCompleteDidTouch = "qualificationCompleteDidTouch";
