#pragma once
// The merchants the gateway knows, held in memory.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace sim {

// One qualification photo. Status 3 means no photo on record; 0 is a photo waiting for review,
// 1 an accepted one, 2 a rejected one.
struct MerchantPhoto {
  int status = 3;
  platform::Bytes image;
  std::string contentType = "image/jpeg";
};

// The five photo kinds in the order of their "picType" codes "0" to "4", with their reply keys.
enum class PhotoKind { idFront, idBack, idInHand, premises, licence };
inline constexpr std::array<const char*, 5> kPhotoReplyKeys = {"frontCCPic", "backCCPic", "holdPic",
                                                               "companyPic", "BLicensePic"};

// Amounts in fen; -1 means no limit.
struct MerchantLimits {
  int64_t dayLimit = 5'000'000;
  int64_t monthLimit = 100'000'000;
  int64_t debitCardLimit = 2'000'000;
  int64_t creditCardLimit = -1;
  int64_t dayMagLimit = 1'000'000;
  int64_t monthMagLimit = 20'000'000;
  int64_t icDebitCardLimit = 5'000'000;
  int64_t icCreditCardLimit = -1;
  int64_t dayTraffic = 0;
  int64_t monthTraffic = 0;
};

struct MerchantNotice {
  std::string noticeId;
  std::string title;
  std::string content;
  std::string time;         // "yyyyMMddHHmmss"
  std::string status = "1";
};

// A notice with the list time of its latest change (see merchant_notices.h).
struct StampedNotice {
  MerchantNotice notice;
  std::string stamp;
};

struct Merchant {
  std::string account;   // login name; the merchant's key in the store
  std::string password;
  std::string phone;
  std::string userId;
  std::string name;      // legal person
  std::string certNo;    // identity card number
  std::string shopName;

  std::string bankName;
  std::string bankCode;
  std::string cardNum;
  std::string subBranchName;
  std::string subBankCode;
  std::string provinceId;
  std::string provinceName;
  std::string areaId;
  std::string areaName;

  // 0 approved, 1 information incomplete, 2 under review, 3 failed.
  int status = 1;
  std::string auditInfo;
  std::string failDescription;
  std::string wdPermission;  // first character "1": may withdraw
  MerchantLimits limits;
  std::array<MerchantPhoto, 5> photos;

  std::vector<StampedNotice> notices;  // in stamp order
  std::string lastNoticeStamp;        // the latest stamp ever given, "" before the first
};

// The demo merchant: "demo01" / "demo1234", approved, with a settlement card and photos.
Merchant demoMerchant();

// A tiny valid PNG picture (one grey pixel) for photos that have no upload behind them.
platform::Bytes placeholderPng();

}  // namespace sim
