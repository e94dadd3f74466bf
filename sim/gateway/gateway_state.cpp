#include "sim/gateway/gateway_state.h"

#include <cstdio>

namespace sim {
namespace {

platform::Value banner(const char* id, const char* title, const char* link, const char* picture) {
  return {{"bannerId", id},          {"bannerLink", link},
          {"bannerLinkType", "0"},   {"bannerPath", picture},
          {"lastUpdateTime", "20240101120000"}, {"linkTitle", title}};
}

}  // namespace

GatewayState::GatewayState() {
  Merchant demo = demoMerchant();
  // The simulated reader's first key set is the demo merchant's own reader; the second one
  // is not bound, so that the demo can show the binding.
  swipers["SIM0000000000001"] = SwiperRecord{SwiperState::bound, demo.account, std::nullopt};
  merchants.emplace(demo.account, std::move(demo));
  banners["01"] = platform::Value::array(
      {banner("20001", "新用户指南", "https://127.0.0.1/velmora/guide.html", "https://127.0.0.1/velmora/banner1.png"),
       banner("HLC", "理财产品", "https://127.0.0.1/velmora/fund.html", "https://127.0.0.1/velmora/banner2.png")});
  banners["02"] = platform::Value::array(
      {banner("20003", "微服务介绍", "https://127.0.0.1/velmora/services.html", "https://127.0.0.1/velmora/banner3.png")});
}

Merchant* GatewayState::findMerchant(const std::string& accountOrPhone) {
  if (accountOrPhone.empty()) return nullptr;
  auto it = merchants.find(accountOrPhone);
  if (it != merchants.end()) return &it->second;
  for (auto& [account, merchant] : merchants) {
    if (merchant.phone == accountOrPhone) return &merchant;
  }
  return nullptr;
}

Merchant* GatewayState::merchantOf(const GatewaySession& session) {
  if (session.merchantAccount.empty()) return nullptr;
  auto it = merchants.find(session.merchantAccount);
  return it == merchants.end() ? nullptr : &it->second;
}

std::string GatewayState::terminalUserIdFor(const std::string& udid) {
  auto it = terminalIds.find(udid);
  if (it == terminalIds.end()) {
    char id[16];
    std::snprintf(id, sizeof id, "T%07zu", 1234 + terminalIds.size());
    it = terminalIds.emplace(udid, id).first;
  }
  // The part after the comma is the terminal's slot; the app sends back only the part before.
  return it->second + ",01";
}

std::string GatewayState::photoUrl(const Merchant& merchant, size_t kind) const {
  return baseUrl + "pic/" + merchant.account + "/" + std::to_string(kind);
}

}  // namespace sim
