/*
 * Maps bank names and card-number prefixes to logo image names, using two fixed tables.
 * getBankLogoWithName searches the name table by substring. getBankLogo first finds the issuing
 * bank's name in the prefix table, then looks that name up exactly in the name table through
 * logoOfBank. A name or number that matches nothing ends at the default logo.
 */
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/util/utility.h"

namespace {

// The name given to a card whose prefix matches no row; it also has a row of its own in the name
// table, which maps to the default logo.
constexpr std::string_view kUnknownBank = "未知银行";
constexpr std::string_view kDefaultLogo = "bankDefault.png";

// logoByName pairs a bank name with its image file; bankByPrefix pairs a bank name with the
// card-number prefixes that identify it.
struct BankTables {
  std::vector<std::pair<std::string_view, std::string_view>> logoByName;
  std::vector<std::pair<std::string_view, std::vector<std::string_view>>> bankByPrefix;
};

// Both tables are built together on first use and never change.
const BankTables& defaultDefine() {
  // A function-local static, so C++ builds it once, on the first call, even when several threads
  // call at once. Row order in logoByName decides which match getBankLogoWithName keeps.
  static const BankTables tables{
      {
          {"农业银行", "abc.png"},
          {"中国银行", "bc.png"},
          {"北京银行", "bob.png"},
          {"交通银行", "boc.png"},
          {"宁波银行", "bon.png"},
          {"上海银行", "bos.png"},
          {"包商银行", "bsb.png"},
          {"建设银行", "ccb.png"},
          {"光大银行", "ceb.png"},
          {"广东发展银行", "cgb.png"},
          {"招商银行", "cmb.png"},
          {"民生银行", "cmbc.png"},
          {"中国邮政储蓄银行", "cp.png"},
          {"东亚银行", "dy.png"},
          {"农村信用合作社", "gzls.png"},
          {"哈尔滨银行", "hrb.png"},
          {"华夏银行", "hx.png"},
          {"工商银行", "icbc.png"},
          {"兴业银行", "isb.png"},
          {"中国平安银行", "pa.png"},
          {"深圳发展银行", "sdb.png"},
          {"上海农商银行", "shns.png"},
          {"浦东发展银行", "spdb.png"},
          {"浙江泰融商业银行", "zjtl.png"},
          {"中信银行", "zx.png"},
          {"南京银行", "njcb.png"},
          {kUnknownBank, kDefaultLogo},
      },
      {
          {"民生银行",
           {"421393", "472067", "472068", "427571", "427570", "421865", "415599", "622615",
            "622617", "622619", "622622", "622616", "622620", "622618", "621691"}},
          {"农业银行",
           {"95599", "622848", "622847", "622845", "622844", "622840", "622825", "622824",
            "622823", "622822", "622821", "558730", "552599", "520082", "520083", "519412",
            "519413", "404117", "404121", "403361", "53591", "49102"}},
          {"晋商银行", {"621216", "622465", "940031", "623179"}},
      },
  };
  return tables;
}

// Exact match only, and the first equal row wins; a bank with no row of its own, such as 晋商银行,
// which appears only in the prefix table, gives no value.
std::optional<std::string> logoOfBank(std::string_view bankName) {
  for (const auto& [name, logo] : defaultDefine().logoByName)
    if (name == bankName) return std::string(logo);
  return std::nullopt;
}

}  // namespace

std::string Utility::getBankLogoWithName(const std::string& bankName) {
  std::string logo(kDefaultLogo);
  // Every row whose name contains the text replaces the logo, so with several the last row
  // wins ("银行" matches nearly all). The empty text is contained in no name.
  if (bankName.empty()) return logo;
  // "中国" is contained in 中国银行, 中国邮政储蓄银行 and 中国平安银行, in that order, so the result is "pa.png".
  for (const auto& [name, image] : defaultDefine().logoByName)
    if (name.find(bankName) != std::string_view::npos) logo = image;
  return logo;
}

std::optional<std::string> Utility::getBankLogo(const std::string& cardNumber) {
  if (cardNumber.empty()) return std::nullopt;
  // Starting from the unknown name means a number that matches no prefix looks up the 未知银行 row and
  // gets the default logo.
  std::string_view bank = kUnknownBank;
  for (const auto& [name, prefixes] : defaultDefine().bankByPrefix) {
    for (std::string_view prefix : prefixes) {
      // Prefixes of different lengths are compared as they stand; "6228481234" matches 农业银行's
      // "622848" and gives "abc.png".
      if (std::string_view(cardNumber).starts_with(prefix)) {
        bank = name;
        break;
      }
    }
    // The search stops at the first bank with a matching prefix, so table order settles any
    // overlap.
    if (bank != kUnknownBank) break;
  }
  // An issuer known by its prefixes but without a logo row still gets a picture.
  return logoOfBank(bank).value_or(std::string(kDefaultLogo));
}
