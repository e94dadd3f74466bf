/*
 * Posts view notifications on the default centre and reads the view back out of a notification.
 */
#include "platform/ui/ui_notifications.h"

#include "platform/foundation/notification_center.h"
#include "platform/ui/view.h"

namespace platform {

std::shared_ptr<View> notificationView(const Notification& notification) {
  // An object of any other type, or no object, gives null instead of throwing.
  if (const auto* view = std::any_cast<std::shared_ptr<View>>(&notification.object)) return *view;
  return nullptr;
}

void postViewNotification(const char* name, View& view) {
  NotificationCenter::defaultCenter().post(name, std::any(view.shared()));
}

}  // namespace platform
