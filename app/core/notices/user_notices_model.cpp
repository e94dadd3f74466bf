#include "app/core/notices/user_notices_model.h"

#include "app/core/app/application_data.h"

std::shared_ptr<HttpService> UserNoticesModel::rmGetUserNoticesResponseHandler(ModelCompleteBlock completion) {
  platform::Value arguments = platform::Value::object();
  if (auto data = appEnveriment()) {
    arguments["clientChannel"] = data->oemChannelCode();
    arguments["channel"] = data->channelCode();
  }
  arguments["updateTime"] = lastUpdateTime.value_or("");
  return rmAction(kGetUserNoticesAction, arguments, std::move(completion));
}

bool UserNoticesModel::updateContentFromDictionary(const platform::Value& dict, HttpService&) {
  noticeItems = dict.contains("items") ? dict["items"] : platform::Value();
  noticeList = dict.contains("list") ? dict["list"] : platform::Value::array();
  if (auto time = reply::text(dict, "lastUpdateTime"); time && !time->empty()) lastUpdateTime = time;
  return true;
}
