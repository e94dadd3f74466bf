/*
 * Starts the shared analytics client with the bundle version, encryption and the OEM channel code,
 * and sends events carrying the trade channel, the stored "userName" and "swiperInfo" texts, the
 * device id and a label. initUsageAnalytic reads the channel from ApplicationData, so it sends an
 * empty channel if called before the delegate provides one.
 */
#include "app/core/app/usage_analytic_manager.h"

#include "app/core/app/application_data.h"
#include "app/core/app/deployment.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/app/udid_tools.h"
#include "platform/analytics/analytics_client.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/user_defaults.h"

namespace {
constexpr int kReportPolicy = 6;
}

void UsageAnalyticManager::initUsageAnalytic() {
  auto& client = platform::AnalyticsClient::shared();
  client.setAppVersion(platform::Bundle::main().infoString("CFBundleShortVersionString").value_or(""));
  client.setEncryptEnabled(true);
  // Without ApplicationData the channel is passed empty.
  auto data = GolableAttribute::applicationData();
  client.start(Deployment::current().analyticsAppKey, kReportPolicy,
               data ? data->oemChannelCode() : std::string());
}

void UsageAnalyticManager::eventCount(const std::string& event, const std::string& label) {
  auto data = GolableAttribute::applicationData();
  auto& defaults = platform::UserDefaults::standard();
  // Missing defaults are sent as empty strings, and UDID() may create and store a device id when
  // none exists yet.
  platform::Value attributes{{"tradeChannel", data ? data->channelCode() : std::string()},
                             {"userId", defaults.string("userName").value_or("")},
                             {"tudid", VLUDIDTools::UDID()},
                             {"csn", defaults.string("swiperInfo").value_or("")},
                             {"desc", label}};
  platform::AnalyticsClient::shared().event(event, attributes);
}
