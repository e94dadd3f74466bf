/*
 * Maps two-character UnionPay response codes such as "05" or "XH" to a message for the user
 * through one static table. Many codes share a message held in a named constant, so editing a
 * constant changes every code that uses it. The table is built on first use; createErrorDict only
 * forces that build, and lookups and entryCount work whether or not it was called.
 */
#include "app/swiper/record/up_error_util.h"

#include <map>

namespace {

// Each shared message below serves several codes; kRetryLater alone serves 07, 96, 99, A0, A7, C1,
// D1 through DC, E8, F7, F8, H2 through H4, QA and X1.
constexpr const char* kRetryLater = "交易失败，请稍后重试。";
constexpr const char* kSystemError = "系统异常，请稍后重试。";
constexpr const char* kCardAbnormalChange =
    "由于您的银行卡状态异常，请更换其他银行卡重新尝试支付或联系转出行客服。";
constexpr const char* kBusy = "系统繁忙，请稍后重试。";
constexpr const char* kBankUnsupported =
    "目前该银行暂不支持本业务，建议您更换其他银行卡重新尝试支付或联系转出行客服。";
constexpr const char* kPending = "交易处理中，请联系收款方银行客服确认到账情况。";
constexpr const char* kBillNumber =
    "您输入的账单号有误，请核对后重新填写。（如手机号，转出或者转入卡号等）";
constexpr const char* kDuplicate = "交易信息已处理，请不要重复提交。";
// Codes 16, Y1 and Y3 map to this success text, and 11 has its own success text, so getting a
// message back does not by itself mean the transaction failed.
constexpr const char* kSucceeded = "您的交易已成功。";
constexpr const char* kCardNumber = "银行卡号错误，请重新输入。";
constexpr const char* kCardAbnormal = "由于您的银行卡状态异常，请联系转出行客服。";
constexpr const char* kSingleLimit =
    "单笔交易金额超限，请调整交易金额或更换其他银行卡重新尝试支付，如有疑问请联系转出行客服。";
constexpr const char* kTimeoutRetry = "交易超时，请稍后重试。";
constexpr const char* kMerchantAbnormal = "商户状态异常，请稍后重试。";
constexpr const char* kTradeUnsupported = "暂不支持本交易，请稍后重试或联系转出行客服。";
constexpr const char* kCardUnsupported = "暂不支持本银行卡，请稍后重试或联系转出行客服。";
constexpr const char* kOriginalMissing = "未能找到原交易或授权信息，请稍后重试。";
constexpr const char* kOfflineFailed = "脱机交易失败。";

// A function-local static, built once on the first call and kept for the program's life. std::map
// keeps codes sorted, with digit codes before letter codes.
const std::map<std::string, std::string>& table() {
  static const std::map<std::string, std::string> entries = {
      {"01", "发卡银行拒绝本次交易，请直接联系转出行客服或使用其他银行卡重新尝试支付。"},
      {"03", "商户未登记或已失效，请联系收款方确认后重试。"},
      {"04", kCardAbnormal},
      {"05", "发卡银行验证未通过，请更换其他银行卡重新尝试支付或联系转出行客服。"},
      {"06", "转出卡余额不足，请更换其他银行卡重新尝试支付或联系转出行客服。"},
      {"07", kRetryLater},
      {"10", "交易仅部分金额获批，请联系转出行客服确认。"},
      {"11", "尊敬的VIP用户，您好！您的交易已成功，感谢您的支持。"},
      {"12", kDuplicate},
      {"13", "交易金额无效，请核对金额后重新尝试支付。"},
      {"14", "无效卡号，请核对卡号后重新输入或更换其他银行卡。"},
      {"15", "找不到该卡的发卡银行，请更换其他银行卡重新尝试支付。"},
      {"16", kSucceeded},
      {"21", "银行卡未激活，请联系转出行客服。"},
      {"22", kDuplicate},
      {"25", "未能找到原始交易记录，请稍后查询或联系转出行客服。"},
      {"30", "交易报文格式错误，请稍后重试。"},
      {"34", kCardAbnormalChange},
      {"38", "您输入密码错误次数过多，请联系转出行客服。"},
      {"40", kBankUnsupported},
      {"41", kCardAbnormalChange},
      {"43", kCardAbnormalChange},
      {"51", "转出卡余额不足，请更换其他银行卡重新尝试支付。"},
      {"54", kCardAbnormalChange},
      {"55", "密码错误，请重新输入。"},
      {"57", kBankUnsupported},
      {"58", kBankUnsupported},
      {"59", "银行卡存在风险嫌疑，请联系转出行客服。"},
      {"61", "金额超限，请更换其他银行卡重新尝试支付或联系转出行客服。"},
      {"62", kBankUnsupported},
      {"64", "交易金额与原交易不符，请核对后重试。"},
      {"65", "交易次数超限，请明日再试或更换其他银行卡。"},
      {"68", "交易超时，请联系转出行客服或稍后重新尝试。"},
      {"75", "您输入密码错误次数过多，请联系转出行客户。"},
      {"90", "银行系统正在日终处理，请稍后重试。"},
      {"91", kCardAbnormalChange},
      {"92", "发卡银行网络暂时无法连接，请稍后重试或更换其他银行卡。"},
      {"94", "交易正在处理中，请勿重复操作，耐心等待。"},
      {"96", kRetryLater},
      {"97", "终端未登记，请联系收款方确认后重试。"},
      {"98", "交易超时，请重新尝试。"},
      {"99", kRetryLater},
      {"A0", kRetryLater},
      {"A1", "交易币种不受支持，请更换其他银行卡重新尝试支付。"},
      {"A2", "交易数据校验失败，请稍后重试。"},
      {"A3", "转入账户不存在，请核对转入卡号后重新填写。"},
      {"A4", kPending},
      {"A5", kPending},
      {"A6", kPending},
      {"A7", kRetryLater},
      {"B1", "您的交易需要进一步验证，请联系转出行客服。"},
      {"C1", kRetryLater},
      {"CG", kBillNumber},
      {"D1", kRetryLater},
      {"D2", kRetryLater},
      {"D3", kRetryLater},
      {"D4", kRetryLater},
      {"D5", kRetryLater},
      {"D6", kRetryLater},
      {"D7", kRetryLater},
      {"D8", kRetryLater},
      {"D9", kRetryLater},
      {"DA", kRetryLater},
      {"DB", kRetryLater},
      {"DC", kRetryLater},
      {"E1", kBillNumber},
      {"E2", kCardNumber},
      {"E3", "您输入的手机号码有误，请核对后重新填写。"},
      {"E4", kSingleLimit},
      {"E5", "单日累计交易金额超限，请明日再试或更换其他银行卡。"},
      {"E6", kCardAbnormalChange},
      {"E7", "密码输入错误，请重新输入。"},
      {"E8", kRetryLater},
      {"E9", "您的银行卡未开通无卡支付业务，请联系转出行开通后重试。"},
      {"F1", "订单已过期，请重新下单后支付。"},
      {"F2", kTimeoutRetry},
      {"F3", kMerchantAbnormal},
      {"F4", kMerchantAbnormal},
      {"F5", kTimeoutRetry},
      {"F6", "订单号重复，请重新下单后支付。"},
      {"F7", kRetryLater},
      {"F8", kRetryLater},
      {"F9", "商户不支持该类银行卡，请更换其他银行卡重新尝试支付。"},
      {"G1", kBillNumber},
      {"G2", "账单已缴清，无需重复缴费。"},
      {"G3", "缴费金额与账单金额不符，请核对后重新填写。"},
      {"G4", kBillNumber},
      {"H1", "短信验证码错误，请重新输入。"},
      {"H2", kRetryLater},
      {"H3", kRetryLater},
      {"H4", kRetryLater},
      {"K1", kTradeUnsupported},
      {"L1", kCardUnsupported},
      {"L2", kCardUnsupported},
      {"M1", "您的银行卡已过期，请更换其他银行卡重新尝试支付。"},
      {"M2", "有效期输入错误，请核对后重新输入。"},
      {"M3", kBusy},
      {"M4", "卡片验证码错误，请核对后重新输入。"},
      {"M5", kBusy},
      {"M6", "持卡人身份信息验证失败，请核对后重新填写。"},
      {"M7", "预留手机号与银行记录不符，请联系转出行客服。"},
      {"M8", kBusy},
      {"M9", kCardAbnormal},
      {"MA", kBusy},
      {"MB", "您的银行卡未开通此项业务，请联系转出行客服。"},
      {"N1", "交易过于频繁，请稍后重试。"},
      {"Q1", "交易正在处理，请勿重复操作，请稍后查看交易记录。"},
      {"Q2", "交易已撤销，请勿重复操作。"},
      {"Q3", kBusy},
      {"Q4", "转入卡状态异常，请核对转入卡号或联系收款方银行客服。"},
      {"Q5", kCardNumber},
      {"Q6", "转入卡号与户名不符，请核对后重新填写。"},
      {"Q7", kCardNumber},
      {"Q8", "单日交易笔数超限，请明日再试。"},
      {"Q9", "交易金额低于最低限额，请调整交易金额后重试。"},
      {"QA", kRetryLater},
      {"QB", kDuplicate},
      {"QG", kBusy},
      {"T2", kTradeUnsupported},
      {"X0", "网络连接异常，请检查网络后重试。"},
      {"X1", kRetryLater},
      {"X2", "系统维护中，请稍后重试。"},
      {"X3", "交易请求数据不完整，请稍后重试。"},
      {"X4", "交易签名验证失败，请稍后重试。"},
      {"X5", kSystemError},
      {"X6", kSystemError},
      {"X7", kSystemError},
      {"X8", kSystemError},
      {"X9", kSystemError},
      {"XA", kSystemError},
      {"XB", kSystemError},
      {"XC", kSystemError},
      {"XD", kSystemError},
      {"XE", kSystemError},
      {"XF", kSystemError},
      {"XG", kSystemError},
      {"XH", kOriginalMissing},
      {"XI", kSingleLimit},
      {"XJ", "当月累计交易金额超限，请下月再试或更换其他银行卡。"},
      {"XK", "当前时段不允许此交易，请在规定时间内重试。"},
      {"XL", "该银行卡已被列入风险名单，请联系转出行客服。"},
      {"XM", kPending},
      {"XN", kSystemError},
      {"XP", kOriginalMissing},
      {"XQ", "退货金额超过原交易金额，请核对后重试。"},
      {"XR", "原交易状态不允许此操作，请稍后查看交易记录。"},
      {"XS", "银行账户已冻结，请联系转出行客服。"},
      {"XT", "交易已被风险控制拦截，请更换其他银行卡或联系转出行客服。"},
      {"XU", "证件号码有误，请核对后重新填写。"},
      {"XV", "户名有误，请核对后重新填写。"},
      {"Y1", kSucceeded},
      {"Y3", kSucceeded},
      {"Z1", kOfflineFailed},
      {"Z3", kOfflineFailed},
  };
  return entries;
}

}  // namespace

// Called only to build the table; the returned reference is discarded.
void UPErrorUtil::createErrorDict() { table(); }

std::optional<std::string> UPErrorUtil::errorFromResponseCode(const std::string& code) {
  // An empty code returns absent without building the table.
  if (code.empty()) return std::nullopt;
  const auto& entries = table();
  // Lookup is exact and case-sensitive: "xh" or "5" find nothing and give absent, so callers need
  // their own fallback text.
  auto it = entries.find(code);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

// Counts distinct codes, not distinct messages, since many codes share one constant.
size_t UPErrorUtil::entryCount() { return table().size(); }
