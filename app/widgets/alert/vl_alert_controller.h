#pragma once
// The feedback presenter of one screen: a waiting overlay, alerts (a toast is an alert without
// title), and a stepped progress overlay. It may be called from any thread; the view work runs
// on the main thread. At most one waiting overlay and one alert belong to it at a time: a new
// one replaces the old. An alert marked isMustOperate holds back later alerts, toasts,
// progress and alert removal until one of its buttons is tapped.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class AlertData;
class VLAlertProgressView;
class VLWaittingView;

namespace platform {
class AlertController;
class ViewController;
}  // namespace platform

class VLAlertController : public std::enable_shared_from_this<VLAlertController> {
 public:
  // A presenter for the screen, held weakly.
  explicit VLAlertController(std::weak_ptr<platform::ViewController> container);
  ~VLAlertController();
  static std::shared_ptr<VLAlertController> initWithViewController(const std::shared_ptr<platform::ViewController>& vc);
  static std::shared_ptr<VLAlertController> alertWithStageController(const std::shared_ptr<platform::ViewController>& vc);

  void showAlertWithData(std::shared_ptr<AlertData> data);
  void showAlert(const std::string& title, const std::string& msg);
  // Titled "提示".
  void showAlert(const std::string& message);
  void showToast(const std::string& message);
  void showTips(const std::string& message) {}
  void removeTips() { removeAlert(); }
  void showWaiting(const std::string& message);
  void removeWaiting();
  void removeAlert();
  void showProgress(const std::string& title, unsigned steps);
  std::shared_ptr<VLAlertProgressView> progressView() const;

  // The alert's buttons below system version 8 report here.
  void alertView(std::size_t clickedButtonAtIndex);

  // What the presenter holds.
  std::shared_ptr<AlertData> mAlertData() const;
  std::shared_ptr<platform::AlertController> mAlertController() const;
  std::shared_ptr<platform::AlertController> mAlertView() const;
  std::shared_ptr<VLWaittingView> waittingView() const;
  std::shared_ptr<platform::ViewController> containerViewController() const { return container_.lock(); }
  // A pending must-operate alert holds the presenter back.
  bool isBlocked() const;

 private:
  void doShowAlert(const std::shared_ptr<AlertData>& data);
  void doShowWating(const std::string& message);
  void doRemoveWaiting();
  void doRemoveAlert();
  void removeProgressOverlay();
  void commandTapped(const std::shared_ptr<AlertData>& data, const std::string& func);
  // Shows `alert` on `host` as soon as the alert there (ours or not) has gone.
  void presentAlert(const std::shared_ptr<platform::AlertController>& alert,
                    const std::shared_ptr<platform::ViewController>& host);
  void tryPresent(int attempt);
  void dismissAlert(const std::shared_ptr<platform::AlertController>& alert, int attempt);
  static double systemVersion();

  std::weak_ptr<platform::ViewController> container_;
  mutable std::mutex mutex_;
  // Guarded by mutex_: written from the calling thread.
  std::shared_ptr<AlertData> pending_;
  std::shared_ptr<VLAlertProgressView> progress_;
  std::shared_ptr<VLWaittingView> waiting_;
  std::shared_ptr<platform::AlertController> alertController_;
  std::shared_ptr<platform::AlertController> alertView_;
  // Main thread only: the alert waiting for its turn on screen, and where.
  std::shared_ptr<platform::AlertController> wanted_;
  std::weak_ptr<platform::ViewController> wantedHost_;
};
