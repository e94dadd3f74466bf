#pragma once
// The message record of a UnionPay "cupMobile" request. A field name with an underscore is
// an attribute (merchant_id: attribute "id" of element "merchant"); any other name is an
// element whose text is the value.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SwipeInfo;

class EncCUPInfo {
 public:
  using Text = std::optional<std::string>;

  struct Field {
    const char* name;
    std::function<const Text&(const EncCUPInfo&)> get;
  };
  // The 23 fields in declared order; the message writer walks them in this order.
  static const std::vector<Field>& fields();

  EncCUPInfo() = default;
  // Copies the encrypted card data of a reading (track3Data stays absent).
  explicit EncCUPInfo(const SwipeInfo& info);
  // The copies made backwards, with icMode set when DCData is not empty.
  std::shared_ptr<SwipeInfo> genSwipeInfo() const;

#define VL_CUP_TEXT(getter, setter)                \
  const Text& getter() const { return getter##_; } \
  void setter(Text value) { getter##_ = std::move(value); }

  VL_CUP_TEXT(mac, setMac)
  VL_CUP_TEXT(submitTime, setSubmitTime)
  VL_CUP_TEXT(merchant_id, setMerchant_id)
  VL_CUP_TEXT(merchant_name, setMerchant_name)
  VL_CUP_TEXT(merchant_country, setMerchant_country)
  VL_CUP_TEXT(terminal_id, setTerminal_id)
  VL_CUP_TEXT(order_id, setOrder_id)
  VL_CUP_TEXT(transAmount, setTransAmount)
  VL_CUP_TEXT(transAmount_currency, setTransAmount_currency)
  VL_CUP_TEXT(accountNumber1, setAccountNumber1)
  VL_CUP_TEXT(pin, setPin)
  VL_CUP_TEXT(track2Data, setTrack2Data)
  VL_CUP_TEXT(track3Data, setTrack3Data)
  VL_CUP_TEXT(cardSerialNumber, setCardSerialNumber)
  VL_CUP_TEXT(accountNumber2, setAccountNumber2)
  VL_CUP_TEXT(expireDate, setExpireDate)
  VL_CUP_TEXT(serviceInfo, setServiceInfo)
  VL_CUP_TEXT(dynamicKeyData, setDynamicKeyData)
  VL_CUP_TEXT(SpId, setSpId)
  VL_CUP_TEXT(ICNumber, setICNumber)
  VL_CUP_TEXT(SysProvide, setSysProvide)
  VL_CUP_TEXT(DCData, setDCData)
  VL_CUP_TEXT(securityChipTp, setSecurityChipTp)

#undef VL_CUP_TEXT

 private:
  Text mac_, submitTime_, merchant_id_, merchant_name_, merchant_country_, terminal_id_,
      order_id_, transAmount_, transAmount_currency_, accountNumber1_, pin_, track2Data_,
      track3Data_, cardSerialNumber_, accountNumber2_, expireDate_, serviceInfo_,
      dynamicKeyData_, SpId_, ICNumber_, SysProvide_, DCData_, securityChipTp_;
};
