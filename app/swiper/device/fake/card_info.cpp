/*
 * Parses the simulated reader's test cards from track-2 text and finds a card by number in the
 * track-2 list saved in user defaults.
 */
#include "app/swiper/device/fake/card_info.h"

#include "platform/foundation/user_defaults.h"

namespace {

constexpr size_t kExpiryAndServiceCode = 7;

bool isTrack2Text(const std::string& text) {
  for (char c : text)
    if (!(c >= '0' && c <= '9') && c != '=') return false;
  return true;
}

}  // namespace

std::shared_ptr<CardInfo> CardInfo::initWithTrack2(const std::string& track2) {
  size_t first = track2.find('=');
  size_t last = track2.rfind('=');
  // Take "123456=2512201999": the number is "123456", the text after the last "=" is "2512201999",
  // giving expiry "2512" and service code "201". Text that starts with "=" is refused.
  if (first == std::string::npos || first == 0 || !isTrack2Text(track2)) return nullptr;
  std::string tail = track2.substr(last + 1);
  if (tail.size() < kExpiryAndServiceCode) return nullptr;

  auto card = std::make_shared<CardInfo>();
  card->track2_ = track2;
  card->cardNo = track2.substr(0, first);
  card->expireDate = tail.substr(0, 4);
  card->serviceCode = tail.substr(4, 3);
  return card;
}

std::vector<std::string> CardInfo::savedTrack2List() {
  std::vector<std::string> list;
  auto saved = platform::UserDefaults::standard().object(kTrack2ListKey);
  if (!saved || !saved->is_array()) return list;
  for (const auto& item : *saved)
    if (item.is_string()) list.push_back(item.get<std::string>());
  return list;
}

std::shared_ptr<CardInfo> CardInfo::cardInfoWithCardNo(const std::string& cardNo) {
  for (const std::string& track2 : savedTrack2List())
    if (track2.starts_with(cardNo)) return initWithTrack2(track2);
  return nullptr;
}
