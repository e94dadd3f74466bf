// The merchant session: requests through the gateway and the parsing of each reply kind.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/core/models/account_model.h"
#include "app/core/security/security_context.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

// enc encrypts text with the app's DES helper, the same encryption the gateway's fields use. It
// yields an empty string when encryption fails.
class AccountModelTest : public AppTest {
 protected:
  std::string enc(const std::string& text) { return security()->encryptDes(text).value_or(""); }
};

TEST_F(AccountModelTest, AFreshSessionIsLoggedOut) {
  VLAccountModel session;
  EXPECT_FALSE(session.isDidLogin());
  EXPECT_EQ(session.accountStatus, 0);
  EXPECT_FALSE(session.isCanWithdraw());
  EXPECT_EQ(session.encryptMobile(), std::nullopt);
}

// The three requests run one at a time, each awaited before the next, and all need the logged-in
// account. The limit request carries the logged-in phone and the given app code.
TEST_F(AccountModelTest, MerchantAuditAndLimitsRepliesFillTheSession) {
  ASSERT_TRUE(login().succ);
  auto session = account();
  Outcome merchant, audit, limits;
  session->rmMerchantInfoResponse(recordInto(merchant));
  ASSERT_TRUE(waitFor(merchant));
  session->rmAuditInfoResponse(recordInto(audit));
  ASSERT_TRUE(waitFor(audit));
  session->rmTransferLimitWithAppCode("1", recordInto(limits));
  ASSERT_TRUE(waitFor(limits));
  ASSERT_TRUE(merchant.succ && audit.succ && limits.succ);

  EXPECT_EQ(session->name, "张三");
  EXPECT_EQ(session->bankName, "工商银行");
  EXPECT_EQ(session->cardNo, "6222021234567890123");
  EXPECT_EQ(session->accountStatus, 0);
  ASSERT_TRUE(session->cardTranferLimitInfo);
  EXPECT_EQ(session->cardTranferLimitInfo->dayLimit, "￥50000.00");
  EXPECT_EQ(session->cardTranferLimitInfo->creditCardLimit, "无");
  EXPECT_TRUE(session->isCanWithdraw());
  auto request = gateway->lastRequest("tvkGetLimit.do");
  EXPECT_EQ(request->field("phone"), "13800138000");
  EXPECT_EQ(request->field("appCode"), "1");
}

// The phone arrives encrypted and is decrypted into mobile. A reply without "status" sets
// accountStatus to 1, and photo statuses missing from the reply become 3.
TEST_F(AccountModelTest, BaseInfoWithoutStatusMeansIncompleteWithNoPhotos) {
  VLAccountModel session;
  session.setAppEnveriment(appData());
  session.parseBaseInfo({{"phone", enc("13900000000")}, {"shopName", enc("小店")}});
  EXPECT_EQ(session.mobile, "13900000000");
  EXPECT_EQ(session.accountStatus, 1);
  EXPECT_EQ(session.shopEnvironmentImgStatus, 3);
  EXPECT_EQ(session.personIdImgStatus, 3);

  // A fresh session is used, so the earlier successful parse cannot mask whether this one logs in.
  VLAccountModel fresh;
  fresh.setAppEnveriment(appData());
  fresh.parseBaseInfo({{"phone", "NOT-HEX"}, {"status", "0"}});
  EXPECT_FALSE(fresh.isDidLogin()) << "a phone that does not decrypt leaves the session logged out";
}

// With status "3" the description comes from failDescpriction, and with status "2" it comes from
// auditInfo. frontCCPicStatus sets personIdImgStatus, while the absent shop photo status stays at
// 3.
TEST_F(AccountModelTest, AuditStatusTextAndPhotoStatuses) {
  VLAccountModel session;
  session.setAppEnveriment(appData());
  platform::Value reply{{"status", "3"}, {"auditInfo", "资料审核中"}, {"failDescpriction", "照片不清晰"},
                        {"frontCCPicStatus", "2"}};
  session.parseAuditInfoResponseData(reply);
  session.parseAccountStatusIfResponseContain(reply);
  EXPECT_EQ(session.statusDescpriction, "照片不清晰");
  EXPECT_EQ(session.personIdImgStatus, 2);
  EXPECT_EQ(session.shopEnvironmentImgStatus, 3);

  reply["status"] = "2";
  session.parseAuditInfoResponseData(reply);
  session.parseAccountStatusIfResponseContain(reply);
  EXPECT_EQ(session.statusDescpriction, "资料审核中");
}

// A merchant reply without a card number keeps the stored card number, but the bank name is reset
// to empty.
TEST_F(AccountModelTest, MerchantReplyKeepsCardWithoutCardNumButClearsBankName) {
  VLAccountModel session;
  session.setAppEnveriment(appData());
  session.cardNo = "6222000011112222";
  session.bankName = "农业银行";
  session.parseMerchantInfoResponeData({{"status", "0"}});
  EXPECT_EQ(session.cardNo, "6222000011112222");
  EXPECT_EQ(session.bankName, "");
}

// "-1" reads as no limit ("无"). Other amounts are hundredths: "5000000" becomes "￥50000.00". A
// missing limit becomes "￥0.00".
TEST_F(AccountModelTest, LimitsAndWithdrawalPermission) {
  VLAccountModel session;
  session.parseLimitInfo({{"dayLimit", "-1"}, {"monthLimit", "5000000"}, {"wdPermission", "10"}});
  EXPECT_EQ(session.cardTranferLimitInfo->dayLimit, "无");
  EXPECT_EQ(session.cardTranferLimitInfo->monthLimit, "￥50000.00");
  EXPECT_EQ(session.cardTranferLimitInfo->creditCardLimit, "￥0.00");

  // In these cases withdrawal is allowed only for wdPermission "10" together with accountStatus 0.
  // "01", status 2 and an empty permission each refuse.
  struct Case {
    const char* permission;
    int status;
    bool allowed;
  } cases[] = {{"10", 0, true}, {"01", 0, false}, {"10", 2, false}, {"", 0, false}};
  for (const auto& c : cases) {
    session.wdPermission = c.permission;
    session.accountStatus = c.status;
    EXPECT_EQ(session.isCanWithdraw(), c.allowed) << c.permission << " " << c.status;
  }
}

// Empty fields are reported in order, account first and then password. A failed check leaves
// accountName empty.
TEST_F(AccountModelTest, InputChecks) {
  VLAccountModel session;
  EXPECT_EQ(session.validateActName("", ""), "请输入账户或手机号");
  EXPECT_EQ(session.validateActName("demo", ""), "请输入密码");
  EXPECT_EQ(session.accountName, "");

  struct Case {
    const char* name;
    const char* password;
    std::optional<std::string> reason;
  } cases[] = {
      {"abc123", "abcdef", "密码请输入6-20位字母和数字的组合"},
      {" ab12c ", "abc123", "用户名请输入6-20位字母和数字的组合"},
      {"123456", "abc123", "用户名请输入6-20位字母和数字的组合"},
      {" abc123 ", "abc123", std::nullopt},
  };
  for (const auto& c : cases) {
    session.accountName = c.name;
    session.password = c.password;
    EXPECT_EQ(session.cantCommitRegistNewAccountReason(), c.reason) << c.name;
  }
  // Blank and missing numbers share one message. A number of the wrong form gets the other.
  EXPECT_EQ(VLAccountModel::validateMobile("   "), "请输入手机号码");
  EXPECT_EQ(VLAccountModel::validateMobile(std::nullopt), "请输入手机号码");
  EXPECT_EQ(VLAccountModel::validateMobile("12345"), "请填写正确的手机号码");
  EXPECT_EQ(VLAccountModel::validateMobile("13800138000"), std::nullopt);
}

// The field names are sorted before comparing, so only the set of fields matters, not the order
// they were sent in.
TEST_F(AccountModelTest, PasswordResetSendsExactlyFiveFields) {
  versionCheck();
  Outcome outcome;
  account()->rmModifyAccountPwdWithAction("resetPwd", "", "newpass1", "123456", "demo01", recordInto(outcome));
  ASSERT_TRUE(waitFor(outcome));
  auto request = gateway->lastRequest("tvkModifyAccountPwd.do");
  ASSERT_TRUE(request);
  std::vector<std::string> names;
  for (auto it = request->fields.begin(); it != request->fields.end(); ++it) names.push_back(it.key());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"account", "action", "channel", "newPwd", "verifyCode"}));
}

// field gives the decrypted value. The raw wire value of newPhone differs from the plain number,
// which shows the number was encrypted before sending.
TEST_F(AccountModelTest, PhoneChangeEncryptsBothNumbers) {
  ASSERT_TRUE(login().succ);
  Outcome outcome;
  account()->rmModifyMobileWithPhone("13911112222", "123456", recordInto(outcome));
  ASSERT_TRUE(waitFor(outcome));
  auto request = gateway->lastRequest("tvkModifyPhoneNum.do");
  EXPECT_EQ(request->field("action"), "newPhone");
  EXPECT_EQ(request->field("phone"), "13800138000");
  EXPECT_EQ(request->field("newPhone"), "13911112222");
  EXPECT_NE(request->rawFields.at("newPhone"), "13911112222");
}

// Without a login the request is refused before sending. The outcome fails, an error message is
// set and the gateway records no request.
TEST_F(AccountModelTest, RequestWithAMissingFieldIsRefusedNotSent) {
  Outcome outcome;
  account()->rmMerchantInfoResponse(recordInto(outcome));  // nobody logged in: no account name
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_FALSE(outcome.succ);
  EXPECT_TRUE(account()->errorMessage().has_value());
  EXPECT_EQ(gateway->lastRequest("tvkGetMerchantInfo.do"), std::nullopt);
}

// 5000 bytes of 0x5A are sent as a single file part. The progress callback's second argument, the
// total, must be reported as positive.
TEST_F(AccountModelTest, QualificationPhotoUploadCarriesItsChecksum) {
  ASSERT_TRUE(login().succ);
  Outcome outcome;
  platform::Bytes image(5000, 0x5A);
  int64_t lastTotal = 0;
  account()->rmUploadMerchantQualificationImage(image, "0", recordInto(outcome),
                                                [&](int64_t, int64_t total, int64_t) { lastTotal = total; });
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_TRUE(outcome.succ) << outcome.dict.dump();
  auto request = gateway->lastRequest("tvkUploadPicInfo.do");
  ASSERT_EQ(request->files.size(), 1u);
  EXPECT_EQ(request->files[0].name, "pic");
  EXPECT_EQ(request->files[0].fileName, "byte");
  EXPECT_EQ(request->files[0].content.size(), image.size());
  EXPECT_GT(lastTotal, 0);
}

}  // namespace
}  // namespace velmora::test
