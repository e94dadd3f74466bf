#pragma once
// One test card of the simulated reader, read from its track-2 text: the card number, "=",
// then the expiry date (YYMM), the service code and further digits.
#include <memory>
#include <string>
#include <vector>

class CardInfo {
 public:
  // The user-defaults key of the saved track-2 list.
  static constexpr const char* kTrack2ListKey = "VLTrack2List";

  // Null unless the text is a track 2: digits and "=", a card number before the first "=",
  // and at least seven characters (expiry and service code) after the last one.
  static std::shared_ptr<CardInfo> initWithTrack2(const std::string& track2);
  // The card of the first saved track-2 text that begins with `cardNo`; null when none does.
  static std::shared_ptr<CardInfo> cardInfoWithCardNo(const std::string& cardNo);

  // The saved track-2 list (texts only; anything else in the defaults is skipped).
  static std::vector<std::string> savedTrack2List();

  const std::string& track2() const { return track2_; }
  std::string cardNo;
  std::string expireDate;
  std::string serviceCode;
  std::string dcData;  // a card with chip data is read as a chip card
  std::string icNumber;

 private:
  std::string track2_;
};
