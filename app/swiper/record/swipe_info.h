#pragma once
// The card-data record: one card reading on its way from the reader driver to the server
// request. Texts are optional; an absent text and an empty one count alike wherever the
// record is read (MAC input, encoder, message).
//
// The declared order of the fields is part of the contract: the field encoder walks them in
// this order, and it pairs each "plain..." field with its "enc..." counterpart by name alone.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class SwipeInfo {
 public:
  using Text = std::optional<std::string>;

  // One entry of the record's field table, in declared order. Texts are read and written
  // as they stand; the boolean and the integer field travel as decimal text ("1", "0").
  struct Field {
    const char* name;
    const char* typeEncoding;
    std::function<Text(const SwipeInfo&)> get;
    std::function<void(SwipeInfo&, Text)> set;
  };
  static const std::vector<Field>& fields();

  SwipeInfo();

  static bool hasText(const Text& text) { return text && !text->empty(); }

  // The MAC input: the non-empty values of time, encMerchantID, encTerminalID, encOrderID,
  // encAmount, encCurrency, encAccount, encTrack2, csn, encAccount2, icNumber and dcData,
  // joined by single blanks. Empty when all twelve are empty.
  std::string joinMac() const;
  // Appends one blank and the value to `mac` when the value is not empty.
  static void appendMacValue(const Text& value, std::string& mac);

  // Stores the amount in fen as decimal text left-padded with "0" to `width` characters.
  // The second argument is a width despite its name: 10 by default, 12 for fast transfers.
  void setPlainAmount(int64_t amount, int64_t transactionType);
  // "0" inserted at the front until the text is `length` characters long; never cut.
  static std::string fillZeroBeforString(std::string text, uint64_t length);

  // Sets plainAccount2, plainTerminalID, plainCurrency, plainAmount (unpadded),
  // merchantCountry, merchantName, sysProvide, serviceInfo and plainOrderID from the keys
  // of the same names; a missing key (or a value that is not text) clears the field.
  void mergeFromDictionary(const platform::Value& dict);

#define VL_SWIPE_INFO_TEXT(getter, setter)            \
  const Text& getter() const { return getter##_; }    \
  void setter(Text value) { getter##_ = std::move(value); }

  VL_SWIPE_INFO_TEXT(time, setTime)
  VL_SWIPE_INFO_TEXT(csn, setCsn)
  bool isICMode() const { return icMode_; }
  void setIcMode(bool icMode) { icMode_ = icMode; }
  VL_SWIPE_INFO_TEXT(cardType, setCardType)
  VL_SWIPE_INFO_TEXT(dynamicKey, setDynamicKey)
  VL_SWIPE_INFO_TEXT(dcData, setDcData)
  VL_SWIPE_INFO_TEXT(icNumber, setIcNumber)
  VL_SWIPE_INFO_TEXT(encTrack2, setEncTrack2)
  VL_SWIPE_INFO_TEXT(encAccount, setEncAccount)
  VL_SWIPE_INFO_TEXT(encPin, setEncPin)
  VL_SWIPE_INFO_TEXT(plainAccount, setPlainAccount)
  VL_SWIPE_INFO_TEXT(serviceCode, setServiceCode)
  VL_SWIPE_INFO_TEXT(serviceInfo, setServiceInfo)
  VL_SWIPE_INFO_TEXT(plainTrack2, setPlainTrack2)
  VL_SWIPE_INFO_TEXT(plainExpireDate, setPlainExpireDate)
  VL_SWIPE_INFO_TEXT(plainPin, setPlainPin)
  VL_SWIPE_INFO_TEXT(plainMerchantID, setPlainMerchantID)
  VL_SWIPE_INFO_TEXT(plainTerminalID, setPlainTerminalID)
  VL_SWIPE_INFO_TEXT(plainOrderID, setPlainOrderID)
  const Text& plainAmount() const { return plainAmount_; }  // written by setPlainAmount only
  VL_SWIPE_INFO_TEXT(plainCurrency, setPlainCurrency)
  VL_SWIPE_INFO_TEXT(plainAccount2, setPlainAccount2)
  VL_SWIPE_INFO_TEXT(encExpireDate, setEncExpireDate)
  VL_SWIPE_INFO_TEXT(encMerchantID, setEncMerchantID)
  VL_SWIPE_INFO_TEXT(encTerminalID, setEncTerminalID)
  VL_SWIPE_INFO_TEXT(encOrderID, setEncOrderID)
  VL_SWIPE_INFO_TEXT(encAmount, setEncAmount)
  VL_SWIPE_INFO_TEXT(encCurrency, setEncCurrency)
  VL_SWIPE_INFO_TEXT(encAccount2, setEncAccount2)
  VL_SWIPE_INFO_TEXT(mac, setMac)
  VL_SWIPE_INFO_TEXT(spID, setSpID)
  VL_SWIPE_INFO_TEXT(securityChipTp, setSecurityChipTp)
  VL_SWIPE_INFO_TEXT(sysProvide, setSysProvide)
  VL_SWIPE_INFO_TEXT(merchantName, setMerchantName)
  VL_SWIPE_INFO_TEXT(merchantCountry, setMerchantCountry)
  VL_SWIPE_INFO_TEXT(upXML, setUpXML)
  // 0: the amount is encrypted by the reader's amount operation; 1: like any plain field.
  int64_t amountEncType() const { return amountEncType_; }
  void setAmountEncType(int64_t type) { amountEncType_ = type; }

#undef VL_SWIPE_INFO_TEXT

 private:
  Text time_, csn_;
  bool icMode_ = false;
  Text cardType_, dynamicKey_, dcData_, icNumber_, encTrack2_, encAccount_, encPin_,
      plainAccount_, serviceCode_, serviceInfo_, plainTrack2_, plainExpireDate_, plainPin_,
      plainMerchantID_, plainTerminalID_, plainOrderID_, plainAmount_, plainCurrency_,
      plainAccount2_, encExpireDate_, encMerchantID_, encTerminalID_, encOrderID_, encAmount_,
      encCurrency_, encAccount2_, mac_, spID_, securityChipTp_, sysProvide_, merchantName_,
      merchantCountry_, upXML_;
  int64_t amountEncType_ = 0;
};
