/*
 * Builds the record's field table, which lets the encoder and the message code read and write
 * every field by name in declared order. It also implements the record's MAC input, amount padding
 * and merge from a reply dictionary. Table entries hold no record: each get and set lambda reaches
 * the member of the record passed in, so the one static table serves every record. joinMac and
 * setPlainAmount work on the record's own members, while mergeFromDictionary overwrites nine of
 * them from a reply.
 */
#include "app/swiper/record/swipe_info.h"

#include <array>

#include "app/core/util/reply_text.h"

namespace {

constexpr const char* kTextType = "@\"NSString\"";

}  // namespace

// spID and securityChipTp start with fixed texts; every other text starts absent, icMode starts
// false and amountEncType starts at 0.
SwipeInfo::SwipeInfo() : spID_("0001"), securityChipTp_("51") {}

const std::vector<SwipeInfo::Field>& SwipeInfo::fields() {
  // The order below is the declared order of the record and binds (see the header).
#define TEXT_FIELD(name) \
  Field{#name, kTextType, [](const SwipeInfo& s) { return s.name##_; }, \
        [](SwipeInfo& s, Text v) { s.name##_ = std::move(v); }}
  // Built once on the first call and shared by every later caller, so all readers see the same
  // entries in the same order.
  static const std::vector<Field> table = {
      TEXT_FIELD(time),
      TEXT_FIELD(csn),
      Field{"icMode", "B",
            [](const SwipeInfo& s) -> Text { return std::string(s.icMode_ ? "1" : "0"); },
            [](SwipeInfo& s, Text v) { s.icMode_ = v && (*v == "1" || *v == "true"); }},
      TEXT_FIELD(cardType),
      TEXT_FIELD(dynamicKey),
      TEXT_FIELD(dcData),
      TEXT_FIELD(icNumber),
      TEXT_FIELD(encTrack2),
      TEXT_FIELD(encAccount),
      TEXT_FIELD(encPin),
      TEXT_FIELD(plainAccount),
      TEXT_FIELD(serviceCode),
      TEXT_FIELD(serviceInfo),
      TEXT_FIELD(plainTrack2),
      TEXT_FIELD(plainExpireDate),
      TEXT_FIELD(plainPin),
      TEXT_FIELD(plainMerchantID),
      TEXT_FIELD(plainTerminalID),
      TEXT_FIELD(plainOrderID),
      TEXT_FIELD(plainAmount),
      TEXT_FIELD(plainCurrency),
      TEXT_FIELD(plainAccount2),
      TEXT_FIELD(encExpireDate),
      TEXT_FIELD(encMerchantID),
      TEXT_FIELD(encTerminalID),
      TEXT_FIELD(encOrderID),
      TEXT_FIELD(encAmount),
      TEXT_FIELD(encCurrency),
      TEXT_FIELD(encAccount2),
      TEXT_FIELD(mac),
      TEXT_FIELD(spID),
      TEXT_FIELD(securityChipTp),
      TEXT_FIELD(sysProvide),
      TEXT_FIELD(merchantName),
      TEXT_FIELD(merchantCountry),
      TEXT_FIELD(upXML),
      Field{"amountEncType", "q",
            [](const SwipeInfo& s) -> Text { return std::to_string(s.amountEncType_); },
            [](SwipeInfo& s, Text v) {
              // A text that is absent, not a number or out of int64 range leaves the type at 0;
              // std::stoll reads only a leading number, so "1x" gives 1.
              try {
                s.amountEncType_ = v ? std::stoll(*v) : 0;
              } catch (const std::exception&) {
                s.amountEncType_ = 0;
              }
            }},
  };
#undef TEXT_FIELD
  return table;
}

// A blank goes before every value, so the joined text starts with one extra blank that joinMac
// drops.
void SwipeInfo::appendMacValue(const Text& value, std::string& mac) {
  if (!hasText(value)) return;
  mac += ' ';
  mac += *value;
}

std::string SwipeInfo::joinMac() const {
  // The MAC order differs from the declared field order, and changing it changes the MAC input.
  // Empty values leave no gap: time "0101" and csn "07" with all else empty give "0101 07".
  const std::array<const Text*, 12> order = {&time_,        &encMerchantID_, &encTerminalID_,
                                             &encOrderID_,  &encAmount_,     &encCurrency_,
                                             &encAccount_,  &encTrack2_,     &csn_,
                                             &encAccount2_, &icNumber_,      &dcData_};
  std::string mac;
  for (const Text* value : order) appendMacValue(*value, mac);
  // Drops the leading blank put in front of the first value; with no values the empty text comes
  // back as is.
  return mac.empty() ? mac : mac.substr(1);
}

std::string SwipeInfo::fillZeroBeforString(std::string text, uint64_t length) {
  // A longer text is kept whole: "12345" with length 3 stays "12345", and with length 8 it becomes
  // "00012345".
  if (text.size() < length) text.insert(0, length - text.size(), '0');
  return text;
}

void SwipeInfo::setPlainAmount(int64_t amount, int64_t transactionType) {
  // A width of zero or less means no padding; amount 150 with width 10 stores "0000000150".
  uint64_t width = transactionType > 0 ? static_cast<uint64_t>(transactionType) : 0;
  plainAmount_ = fillZeroBeforString(std::to_string(amount), width);
}

// Fields not assigned below keep their values, so the reader's data (csn, tracks, enc fields, MAC)
// survives the merge.
void SwipeInfo::mergeFromDictionary(const platform::Value& dict) {
  plainAccount2_ = reply::text(dict, "plainAccount2");
  plainTerminalID_ = reply::text(dict, "plainTerminalID");
  plainCurrency_ = reply::text(dict, "plainCurrency");
  plainAmount_ = reply::text(dict, "plainAmount");
  merchantCountry_ = reply::text(dict, "merchantCountry");
  merchantName_ = reply::text(dict, "merchantName");
  sysProvide_ = reply::text(dict, "sysProvide");
  serviceInfo_ = reply::text(dict, "serviceInfo");
  plainOrderID_ = reply::text(dict, "plainOrderID");
}
