#pragma once
// The server model of "getUserNotices.do": the notices that changed after a list time.
#include <memory>
#include <optional>
#include <string>

#include "app/core/net/base_model.h"

class UserNoticesModel : public BaseModel {
 public:
  // The reply's "items", kept as received.
  platform::Value noticeItems;
  // The reply's "list": notice dictionaries, not yet checked.
  platform::Value noticeList = platform::Value::array();
  // Before a request the "updateTime" to send; after a reply its "lastUpdateTime". A reply
  // without one leaves the time that was sent, so the next poll does not ask from the start.
  std::optional<std::string> lastUpdateTime;

  std::shared_ptr<HttpService> rmGetUserNoticesResponseHandler(ModelCompleteBlock completion);

  bool updateContentFromDictionary(const platform::Value& dict, HttpService& service) override;
};

inline constexpr const char* kGetUserNoticesAction = "getUserNotices.do";
