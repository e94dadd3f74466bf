/*
 * Builds the ordered table of field names and getters for the UnionPay message record, and copies
 * values between a record and a SwipeInfo reading in both directions. fields() builds the table
 * once and returns it by reference. Each entry pairs a member's name, spelled as written, with a
 * lambda that reads that member. The constructor and genSwipeInfo copy the same 22 members and
 * leave track3Data out both ways.
 */
#include "app/swiper/record/enc_cup_info.h"

#include "app/swiper/record/swipe_info.h"

const std::vector<EncCUPInfo::Field>& EncCUPInfo::fields() {
// #name turns the member's name into the entry's name, and name##_ adds the trailing underscore to
// reach the private member; the returned reference is valid only while the record lives.
#define CUP_FIELD(name) Field{#name, [](const EncCUPInfo& c) -> const Text& { return c.name##_; }}
  // A function-local static, initialised once on the first call in a thread-safe way; this order
  // is the order a writer walks.
  static const std::vector<Field> table = {
      CUP_FIELD(mac),          CUP_FIELD(submitTime),       CUP_FIELD(merchant_id),
      CUP_FIELD(merchant_name), CUP_FIELD(merchant_country), CUP_FIELD(terminal_id),
      CUP_FIELD(order_id),     CUP_FIELD(transAmount),      CUP_FIELD(transAmount_currency),
      CUP_FIELD(accountNumber1), CUP_FIELD(pin),            CUP_FIELD(track2Data),
      CUP_FIELD(track3Data),   CUP_FIELD(cardSerialNumber), CUP_FIELD(accountNumber2),
      CUP_FIELD(expireDate),   CUP_FIELD(serviceInfo),      CUP_FIELD(dynamicKeyData),
      CUP_FIELD(SpId),         CUP_FIELD(ICNumber),         CUP_FIELD(SysProvide),
      CUP_FIELD(DCData),       CUP_FIELD(securityChipTp),
  };
#undef CUP_FIELD
  return table;
}

// Reads each encrypted value from the reading by its getter; track3Data_ keeps its default, an
// absent value.
EncCUPInfo::EncCUPInfo(const SwipeInfo& info)
    : mac_(info.mac()),
      submitTime_(info.time()),
      merchant_id_(info.encMerchantID()),
      merchant_name_(info.merchantName()),
      merchant_country_(info.merchantCountry()),
      terminal_id_(info.encTerminalID()),
      order_id_(info.encOrderID()),
      transAmount_(info.encAmount()),
      transAmount_currency_(info.encCurrency()),
      accountNumber1_(info.encAccount()),
      pin_(info.encPin()),
      track2Data_(info.encTrack2()),
      cardSerialNumber_(info.csn()),
      accountNumber2_(info.encAccount2()),
      expireDate_(info.encExpireDate()),
      serviceInfo_(info.serviceInfo()),
      dynamicKeyData_(info.dynamicKey()),
      SpId_(info.spID()),
      ICNumber_(info.icNumber()),
      SysProvide_(info.sysProvide()),
      DCData_(info.dcData()),
      securityChipTp_(info.securityChipTp()) {}

std::shared_ptr<SwipeInfo> EncCUPInfo::genSwipeInfo() const {
  auto info = std::make_shared<SwipeInfo>();
  info->setMac(mac_);
  info->setTime(submitTime_);
  info->setEncMerchantID(merchant_id_);
  info->setMerchantName(merchant_name_);
  info->setMerchantCountry(merchant_country_);
  info->setEncTerminalID(terminal_id_);
  info->setEncOrderID(order_id_);
  info->setEncAmount(transAmount_);
  info->setEncCurrency(transAmount_currency_);
  info->setEncAccount(accountNumber1_);
  info->setEncPin(pin_);
  info->setEncTrack2(track2Data_);
  info->setCsn(cardSerialNumber_);
  info->setEncAccount2(accountNumber2_);
  info->setEncExpireDate(expireDate_);
  info->setServiceInfo(serviceInfo_);
  info->setDynamicKey(dynamicKeyData_);
  info->setSpID(SpId_);
  info->setIcNumber(ICNumber_);
  info->setSysProvide(SysProvide_);
  info->setDcData(DCData_);
  info->setSecurityChipTp(securityChipTp_);
  // icMode is derived rather than copied: it is true when DCData has text, as SwipeInfo::hasText
  // decides.
  info->setIcMode(SwipeInfo::hasText(DCData_));
  return info;
}
