#pragma once
// The notices the gateway keeps per merchant. Every change of a notice is stamped with a list
// time ("yyyyMMddHHmmss", UTC) that is later than every earlier stamp of the merchant, so a
// client that asks for the changes after the last list time it got misses none, even two in
// the same second.
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/value.h"
#include "sim/gateway/merchant.h"

namespace sim {

// Adds the notice, or replaces the one with the same id; either way it gets a new stamp, so
// the next poll sends it again.
void putNotice(Merchant& merchant, const MerchantNotice& notice, platform::Clock::time_point now);
std::vector<MerchantNotice> noticesOf(const Merchant& merchant);

struct NoticeListing {
  platform::Value list = platform::Value::array();  // notice dictionaries, oldest change first
  std::string lastUpdateTime;                       // the latest stamp; `after` when nothing is newer
};
// The notices stamped after `after` (every notice when it is empty).
NoticeListing noticesChangedAfter(const Merchant& merchant, const std::string& after);

// Whether the text has the form "yyyyMMddHHmmss".
bool isListTime(const std::string& text);

// The demo merchant's notices.
void seedDemoNotices(Merchant& merchant);

}  // namespace sim
