#include "app/core/notices/task_handler.h"

#include <mutex>

#include "app/core/app/golable_attribute.h"
#include "app/core/models/account_model.h"
#include "app/core/net/base_model.h"
#include "app/core/notices/notice_item.h"
#include "app/core/notices/sql_kit.h"
#include "app/core/notices/user_notices_model.h"
#include "app/core/util/log_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"

namespace {

constexpr int64_t kQualificationFailed = 3;

}  // namespace

VLTaskHandler::VLTaskHandler() : userNoticesModel_(std::make_shared<UserNoticesModel>()) {}

std::shared_ptr<VLTaskHandler> VLTaskHandler::sharedInstance() {
  static std::shared_ptr<VLTaskHandler> instance;
  static std::once_flag once;
  std::call_once(once, [] {
    instance = std::make_shared<VLTaskHandler>();
    std::weak_ptr<VLTaskHandler> weak = instance;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(instance, platform::kApplicationWillEnterForeground, [weak](const platform::Notification&) {
      if (auto self = weak.lock()) self->applicationEnterForeground();
    });
    center.addObserver(instance, platform::kApplicationDidEnterBackground, [weak](const platform::Notification&) {
      if (auto self = weak.lock()) self->applicationDidEnterBackground();
    });
  });
  return instance;
}

void VLTaskHandler::startTimerTask() {
  if (dispatchTimer_) return;
  std::weak_ptr<VLTaskHandler> weak = shared_from_this();
  dispatchTimer_ = platform::RunLoop::main().postRepeating(kPollInterval, [weak] {
    if (auto self = weak.lock()) self->taskGoing();
  });
  taskGoing();
}

void VLTaskHandler::stopTimerTask() {
  if (!dispatchTimer_) return;
  dispatchTimer_->cancel();
  dispatchTimer_.reset();
}

void VLTaskHandler::taskGoing() { requestNewNoticeList(); }

void VLTaskHandler::requestNewNoticeList() {
  auto account = GolableAttribute::accountModel();
  if (!account || !account->isDidLogin() || account->accountName.empty()) return;
  const std::string name = account->accountName;

  // Asks for what changed after the latest reply already stored; a hidden or older notice
  // must not make the gateway send a newer one again, which would mark it unread.
  userNoticesModel_->setAppEnveriment(GolableAttribute::applicationData());
  userNoticesModel_->lastUpdateTime = SqlKit::sharedAPIKit()->latestListTimeByAccount(name);
  ++pollsSent_;
  std::weak_ptr<VLTaskHandler> weak = shared_from_this();
  userNoticesModel_->rmGetUserNoticesResponseHandler(
      [weak, name](const std::shared_ptr<BaseModel>&, const platform::Value& dict, bool succ) {
        if (auto self = weak.lock()) self->finishPoll(name, dict, succ);
      });
}

void VLTaskHandler::finishPoll(const std::string& account, const platform::Value& dict, bool succ) {
  ++pollsFinished_;
  if (!succ) {
    const auto description = reply::text(dict, "errDesc");
    VLLog("error request remote data:%s", description.value_or("").c_str());
    return;
  }
  addResultListToLocalDB(account);

  // The notices belong to the merchant who asked; the red point only to the one still here.
  auto current = GolableAttribute::accountModel();
  if (!current || !current->isDidLogin() || current->accountName != account) return;
  const int64_t unread = SqlKit::sharedAPIKit()->getLoginAccountUnReadCount(account);
  const int show = (unread > 0 || current->accountStatus == kQualificationFailed) ? 1 : 0;
  platform::NotificationCenter::defaultCenter().post(kTabShowRedPointIndexChangeNotificationKey, show);
}

void VLTaskHandler::addResultListToLocalDB(const std::string& account) {
  const platform::Value& list = userNoticesModel_->noticeList;
  if (!list.is_array()) {
    // An empty Lua table reads as an empty dictionary; anything else is not a list.
    if (!list.is_null() && !(list.is_object() && list.empty())) VLLog("notice list is not a list; nothing stored");
    return;
  }
  std::vector<NoticeItem> items;
  size_t skipped = 0;
  for (const auto& entry : list) {
    NoticeItem item(entry);
    if (!entry.is_object() || !item.noticeId || item.noticeId->empty()) {
      ++skipped;
      continue;
    }
    if (item.time && !NoticeItem::isNoticeTime(*item.time)) item.time.reset();
    item.account = account;
    item.lastUpdateTime = userNoticesModel_->lastUpdateTime;
    items.push_back(std::move(item));
  }
  if (skipped > 0) VLLog("skipped %zu malformed notices of the reply", skipped);
  if (!items.empty()) SqlKit::sharedAPIKit()->addNoticeList(items, account);
}

void VLTaskHandler::applicationEnterForeground() {
  auto account = GolableAttribute::accountModel();
  if (account && account->isDidLogin()) startTimerTask();
}

void VLTaskHandler::applicationDidEnterBackground() { stopTimerTask(); }
