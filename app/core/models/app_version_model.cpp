/*
 * Holds the server's version reply and compares it with the app's own version. Both request
 * methods send the same version, platform and OEM channel fields. updateContentFromDictionary
 * stores each reply field as text and writes the dgTrade flag into the application data, which
 * isSuportTrade later reads back. Versions compare part by part as numbers, after trailing zero
 * parts are dropped.
 */
#include "app/core/models/app_version_model.h"

#include <cctype>

#include "app/core/app/application_data.h"

namespace {

// The numeric parts of a version text; a part's leading digits count, the rest is ignored.
std::vector<long long> versionParts(const std::string& text) {
  std::vector<long long> parts;
  size_t start = 0;
  // The loop runs once more after the last dot, so a trailing dot adds an empty part.
  while (start <= text.size()) {
    size_t end = text.find('.', start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(reply::leadingInteger(text.substr(start, end - start)));
    start = end + 1;
  }
  while (parts.size() > 1 && parts.back() == 0) parts.pop_back();
  return parts;
}

}  // namespace

const std::string& VLAppVersionModel::version() {
  // Reads the bundle version on first use and keeps it. While application data is absent it stays
  // empty and is read again on the next call.
  if (version_.empty()) {
    if (auto data = appEnveriment()) version_ = data->applicationVersion();
  }
  return version_;
}

int VLAppVersionModel::compareVersions(const std::string& a, const std::string& b) {
  auto left = versionParts(a);
  auto right = versionParts(b);
  size_t count = std::max(left.size(), right.size());
  // Missing parts count as 0. For example, "3.10" against "3.9" compares 3 with 3, then 10 with 9,
  // and returns 1.
  for (size_t i = 0; i < count; ++i) {
    long long l = i < left.size() ? left[i] : 0;
    long long r = i < right.size() ? right[i] : 0;
    if (l != r) return l < r ? -1 : 1;
  }
  return 0;
}

bool VLAppVersionModel::hasHighterVersion() {
  // With no server version there is never an update.
  if (seviceVer.empty()) return false;
  return compareVersions(seviceVer, version()) > 0;
}

bool VLAppVersionModel::isForcedUpdate() const { return reply::leadingInteger(forcedUpdate) == 1; }

bool VLAppVersionModel::isIgnoredVer() {
  auto data = appEnveriment();
  auto ignored = data ? data->userDefaultsObjForKey("IgnoreUpdate") : std::nullopt;
  // Only an exact text match between the stored ignored version and the server's version counts.
  return ignored && !ignored->empty() && *ignored == seviceVer;
}

bool VLAppVersionModel::isSuportTrade() {
  auto data = appEnveriment();
  return data && data->dgTrade() == 1;
}

platform::Value VLAppVersionModel::requestFields() {
  auto data = appEnveriment();
  return platform::Value{{"version", version()},
                         {"platform", data->platform()},
                         {"channel", data->oemChannelCode()}};
}

void VLAppVersionModel::rmCheckVerWithResponseHandler(ModelCompleteBlock response) {
  rmAction("tvkNewVerifyVersion.do", requestFields(), std::move(response));
}

void VLAppVersionModel::rmVersionDescWithResponseHandler(ModelCompleteBlock response) {
  rmAction("tvkVersionDesc.do", requestFields(), std::move(response));
}

bool VLAppVersionModel::updateContentFromDictionary(const platform::Value& dict, HttpService&) {
  auto text = [&](const char* key) { return reply::text(dict, key).value_or(""); };
  seviceVer = text("version");
  dgTrade = text("dgTrade");
  descriptions = text("description");
  url = text("url");
  forcedUpdate = text("forcedUpdate");
  helpPath = text("helpPath");
  if (auto data = appEnveriment()) {
    // Only a dgTrade whose leading integer is 1 enables trading; an absent value or any other
    // stores 0.
    data->setDgTrade(!dgTrade.empty() && reply::leadingInteger(dgTrade) == 1 ? 1 : 0);
  }
  return true;
}
