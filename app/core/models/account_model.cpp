/*
 * Builds the merchant account requests and fills this session from their replies. Each rm method
 * gathers its fields, with account, password and phone values passed through encryptField, and
 * hands them to post. post refuses the whole request when any field is nullopt; otherwise it calls
 * rmAction. The login, register, merchant, audit and limits requests keep their HttpService in a
 * weak pointer. updateContentFromDictionary compares the replying service with those pointers to
 * pick a parser. The parsers overwrite members that later requests send, such as mobile and
 * accountName, so a login reply changes what the next request carries.
 */
#include "app/core/models/account_model.h"

#include <algorithm>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/util/utility.h"
#include "platform/foundation/dispatch_queue.h"

namespace {

using platform::Value;
using Fields = std::vector<std::pair<std::string, std::optional<std::string>>>;

// post uses the same text for the stored error message and for the errDesc of the failure reply it
// builds, so the alert and the callback agree.
constexpr const char* kMissingFieldText = "请求参数不完整，请重新登录后再试";

// Strips the six ASCII whitespace characters from both ends. An empty or all-space text yields an
// empty string, because begin then does not come before end.
std::string trimmed(const std::string& text) {
  auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
  // Searching from the back and taking base() gives the position one past the last non-space
  // character.
  auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

// A nullopt from reply::text becomes the empty string, so callers treat an absent value and an
// empty one alike.
std::string plainText(const Value& dict, const std::string& key) {
  return reply::text(dict, key).value_or("");
}

// Maps empty text to nullopt before encryption. This lets an unset account, password or mobile
// reach post as a missing field.
std::optional<std::string> nonEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

VLAccountModel::VLAccountModel(std::string name, std::string pwd)
    : accountName(std::move(name)), password(std::move(pwd)) {}

// Withdrawal needs status 0 and a wdPermission whose first character is '1'. In this file only
// parseLimitInfo sets wdPermission, so the result depends on a limits reply having been parsed.
bool VLAccountModel::isCanWithdraw() const {
  return accountStatus == 0 && !wdPermission.empty() && wdPermission.front() == '1';
}

// Static. Reads the channel from the global application data and is false while that data is
// absent.
bool VLAccountModel::isPayChannelIsKestrel() {
  auto data = GolableAttribute::applicationData();
  return data && data->channelCode() == "KESTREL";
}

// Encrypted afresh on each call; an empty mobile is passed on as nullopt.
std::optional<std::string> VLAccountModel::encryptMobile() { return encryptField(nonEmpty(mobile)); }

// Copies the fields into an object in order, so a later duplicate key overwrites an earlier one.
// On the first nullopt field it stops copying and returns null. Callers that store the result then
// hold an empty weak pointer, so no reply is ever routed for that request.
std::shared_ptr<HttpService> VLAccountModel::post(const std::string& action, const Fields& fields,
                                                  ModelCompleteBlock response) {
  Value arguments = Value::object();
  for (const auto& [key, value] : fields) {
    if (!value) {
      // A field without a value would send a broken request: refuse it instead.
      setErrorMessage(kMissingFieldText);
      // The captured shared pointer keeps the model alive until the deferred callback has run.
      auto self = shared_from_this();
      // The failure is delivered later on the main queue, not inline, so callers get the same
      // asynchronous completion as for a sent request.
      platform::onMain([self, response] {
        if (response) response(self, Value{{"errDesc", kMissingFieldText}}, false);
      });
      return nullptr;
    }
    arguments[key] = *value;
  }
  // Reached only when every field had a value. The returned service is what callers store to
  // recognise the reply.
  return rmAction(action, arguments, std::move(response));
}

// Kept in baseInfoService_, so the reply is parsed by parseBaseInfo. The channel code is plain
// text and is never refused.
void VLAccountModel::rmLoginWithResponseHandler(ModelCompleteBlock response) {
  auto data = appEnveriment();
  baseInfoService_ = post("tvkAccountLogin.do",
                          {{"account", encryptField(nonEmpty(accountName))},
                           {"pwd", encryptField(nonEmpty(password))},
                           {"channel", data->channelCode()}},
                          std::move(response));
}

// The logout service is not kept, so its reply updates no members.
void VLAccountModel::rmLogoutWithResponse(ModelCompleteBlock response) {
  auto data = appEnveriment();
  post("tvkAccountExit.do",
       {{"channel", data->channelCode()}, {"account", encryptField(nonEmpty(accountName))}},
       std::move(response));
}

// Shares baseInfoService_ with login, so a register reply is parsed like a login reply. Starting
// one of them while the other is pending leaves the earlier reply unrecognised.
void VLAccountModel::rmRegisteNewAccountByVerifyCode(const std::string& verifyCode,
                                                     ModelCompleteBlock response) {
  auto data = appEnveriment();
  baseInfoService_ = post("tvkAccountRegister.do",
                          {{"account", encryptField(nonEmpty(accountName))},
                           {"pwd", encryptField(nonEmpty(password))},
                           {"action", "register"},
                           {"verifyCode", verifyCode},
                           {"phone", encryptField(nonEmpty(mobile))},
                           {"channel", data->channelCode()}},
                          std::move(response));
}

// Takes the account as an argument rather than the member, so a code can be requested before the
// session knows its account. An empty account refuses the request.
void VLAccountModel::rmRequestVerifyCodeByAction(const std::string& action, const std::string& account,
                                                 ModelCompleteBlock response) {
  auto data = appEnveriment();
  post("tvkSendPhoneCode.do",
       {{"action", action}, {"account", encryptField(nonEmpty(account))}, {"channel", data->channelCode()}},
       std::move(response));
}

void VLAccountModel::rmModifyAccountPwdWithAction(const std::string& action, const std::string& oldPwd,
                                                  const std::string& newPassword,
                                                  const std::string& verifyCode,
                                                  const std::string& account,
                                                  ModelCompleteBlock response) {
  auto data = appEnveriment();
  // action and verifyCode are wrapped as plain strings, so they are sent even when empty. Only
  // newPwd and account can cause a refusal.
  Fields fields{{"newPwd", encryptField(nonEmpty(newPassword))},
                {"channel", data->channelCode()},
                {"action", action},
                {"verifyCode", verifyCode},
                {"account", encryptField(nonEmpty(account))}};
  // A reset has no old password and so sends no "oldPwd" field at all.
  if (!oldPwd.empty()) fields.emplace_back("oldPwd", encryptField(oldPwd));
  post("tvkModifyAccountPwd.do", fields, std::move(response));
}

// Uses the session's accountName as the account.
void VLAccountModel::rmModifyAccountPwdWithAction(const std::string& action, const std::string& oldPwd,
                                                  const std::string& newPassword,
                                                  const std::string& verifyCode,
                                                  ModelCompleteBlock response) {
  rmModifyAccountPwdWithAction(action, oldPwd, newPassword, verifyCode, accountName, std::move(response));
}

// Sends the password given here, not the stored one. Needs mobile to be set already, for example
// by a login reply.
void VLAccountModel::rmCheckPhoneWithVerifyCode(const std::string& verifyCode, const std::string& pwd,
                                                ModelCompleteBlock response) {
  auto data = appEnveriment();
  post("tvkCheckPhoneNum.do",
       {{"account", encryptField(nonEmpty(accountName))},
        {"pwd", encryptField(nonEmpty(pwd))},
        {"action", "oldPhone"},
        {"verifyCode", verifyCode},
        {"phone", encryptField(nonEmpty(mobile))},
        {"channel", data->channelCode()}},
       std::move(response));
}

// Sends the stored mobile as phone alongside the new number. This method does not change mobile;
// only a later base-info reply does.
void VLAccountModel::rmModifyMobileWithPhone(const std::string& newPhone, const std::string& verifyCode,
                                             ModelCompleteBlock response) {
  auto data = appEnveriment();
  post("tvkModifyPhoneNum.do",
       {{"action", "newPhone"},
        {"phone", encryptField(nonEmpty(mobile))},
        {"newPhone", encryptField(nonEmpty(newPhone))},
        {"verifyCode", verifyCode},
        {"channel", data->channelCode()},
        {"account", encryptField(nonEmpty(accountName))}},
       std::move(response));
}

// The reply is routed to parseMerchantInfoResponeData through merchantInfoService_.
void VLAccountModel::rmMerchantInfoResponse(ModelCompleteBlock response) {
  auto data = appEnveriment();
  merchantInfoService_ = post("tvkGetMerchantInfo.do",
                              {{"account", encryptField(nonEmpty(accountName))},
                               {"channel", data->channelCode()},
                               {"newBankFlag", "1"}},
                              std::move(response));
}

// Audit replies also carry the account status, so updateContentFromDictionary runs both the audit
// parser and the status parser for them.
void VLAccountModel::rmAuditInfoResponse(ModelCompleteBlock response) {
  auto data = appEnveriment();
  auditInfoService_ = post("tvkGetAuditInfo.do",
                           {{"account", encryptField(nonEmpty(accountName))},
                            {"channel", data->channelCode()},
                            {"newBankFlag", "1"}},
                           std::move(response));
}

// Needs both mobile and accountName. The reply fills cardTranferLimitInfo and wdPermission.
void VLAccountModel::rmTransferLimitWithAppCode(const std::string& appCode, ModelCompleteBlock response) {
  auto data = appEnveriment();
  limitService_ = post("tvkGetLimit.do",
                       {{"phone", encryptField(nonEmpty(mobile))},
                        {"channel", data->channelCode()},
                        {"appCode", appCode},
                        {"account", encryptField(nonEmpty(accountName))}},
                       std::move(response));
}

// All three values are plain strings, so this request is never refused. Its service is not kept,
// so the reply fills no members.
void VLAccountModel::rmBannersWithShowTab(const std::string& showTab, ModelCompleteBlock response) {
  auto data = appEnveriment();
  post("getBannersByChannel.do",
       {{"clientChannel", data->oemChannelCode()}, {"channel", data->channelCode()}, {"showTab", showTab}},
       std::move(response));
}

void VLAccountModel::rmUploadMerchantQualificationImage(const platform::Bytes& image,
                                                        const std::string& picType,
                                                        ModelCompleteBlock response,
                                                        UploadProgress progress) {
  auto data = appEnveriment();
  auto encryptedMobile = encryptField(nonEmpty(mobile));
  auto encryptedAccount = encryptField(nonEmpty(accountName));
  // When either encrypted value is missing, the plain post runs only for its refusal path. A
  // nullopt field makes it report the error and send nothing.
  if (!encryptedMobile || !encryptedAccount) {
    post("tvkUploadPicInfo.do", {{"mobile", encryptedMobile}, {"account", encryptedAccount}},
         std::move(response));
    return;
  }
  // picCheck carries Utility::crc32 of the same bytes that are uploaded under the form field
  // "pic".
  Value arguments{{"mobile", *encryptedMobile},
                  {"picType", picType},
                  {"picCheck", Utility::crc32(image)},
                  {"account", *encryptedAccount},
                  {"channel", data->channelCode()}};
  // The upload service is not kept, so its reply parses nothing into the model.
  rmActionUploadFormData("tvkUploadPicInfo.do", image, "pic", arguments, std::move(response),
                         std::move(progress));
}

// Stores the name and password only when both are non-empty. The name is checked first, so with
// both empty the name error is returned. Whitespace-only input passes.
std::optional<std::string> VLAccountModel::validateActName(const std::string& actName,
                                                           const std::string& pwd) {
  if (actName.empty()) return "请输入账户或手机号";
  if (pwd.empty()) return "请输入密码";
  accountName = actName;
  password = pwd;
  return std::nullopt;
}

// Each value is trimmed before the alphanumeric check and the minimum of 6 characters. For
// example, " abc123 " is judged as "abc123", while the member keeps its spaces.
std::optional<std::string> VLAccountModel::cantCommitRegistNewAccountReason() const {
  auto acceptable = [](const std::string& text) {
    auto t = trimmed(text);
    return Utility::checkCharIsAlphaAndNum(t) && t.size() >= 6;
  };
  if (!acceptable(accountName)) return "用户名请输入6-20位字母和数字的组合";
  if (!acceptable(password)) return "密码请输入6-20位字母和数字的组合";
  return std::nullopt;
}

// Blank input is caught here. checkMobile then receives the untrimmed text.
std::optional<std::string> VLAccountModel::validateMobile(const std::optional<std::string>& phone) {
  if (!phone || trimmed(*phone).empty()) return "请输入手机号码";
  if (!Utility::checkMobile(*phone)) return "请填写正确的手机号码";
  return std::nullopt;
}

// Routes by identity: each weak pointer is locked and its address compared with the replying
// service. An expired or empty pointer locks to null and never matches. The limits check stands
// outside the else-chain. An unmatched service changes nothing, and the result is true in every
// case.
bool VLAccountModel::updateContentFromDictionary(const Value& dict, HttpService& service) {
  auto is = [&](const std::weak_ptr<HttpService>& held) { return held.lock().get() == &service; };
  if (is(baseInfoService_)) {
    parseBaseInfo(dict);
  } else if (is(merchantInfoService_)) {
    parseMerchantInfoResponeData(dict);
  } else if (is(auditInfoService_)) {
    parseAuditInfoResponseData(dict);
    parseAccountStatusIfResponseContain(dict);
  }
  if (is(limitService_)) parseLimitInfo(dict);
  return true;
}

// An absent or empty status counts as 1, the value isShopInfoNotComplete tests for. Only status 3
// takes failDescpriction, and only when present; otherwise statusDescpriction keeps its previous
// text.
void VLAccountModel::parseAccountStatusIfResponseContain(const Value& dict) {
  auto status = plainText(dict, "status");
  if (status.empty()) {
    accountStatus = 1;
    return;
  }
  // leadingInteger reads the number at the start of the text; for example, "2" gives 2.
  accountStatus = reply::leadingInteger(status);
  if (accountStatus == 3) {
    if (auto reason = reply::text(dict, "failDescpriction")) statusDescpriction = *reason;
  }
}

void VLAccountModel::parseBaseInfo(const Value& dict) {
  // Each member is replaced only when decryption yields a value, so keys missing from the reply
  // leave the old values.
  if (auto phone = decryptField(dict, "phone")) mobile = *phone;
  if (auto shop = decryptField(dict, "shopName")) shopName = *shop;
  if (auto user = decryptField(dict, "userId")) userId = *user;
  if (auto account = decryptField(dict, "account")) accountName = *account;
  parseAccountStatusIfResponseContain(dict);
  // With status 1, all five photo statuses become 3, the same value parsePhotoStauts gives for a
  // missing status.
  if (accountStatus == 1) {
    personIdImgStatus = personIdBackSideImgStatus = personIdInHandImgStatus = shopEnvironmentImgStatus =
        shopCertificateImgStatus = 3;
  }
}

// Unlike parseBaseInfo, absent fields clear the members to empty. The exceptions are certNo and
// cardNo, which are replaced only when the reply has non-empty text under their keys.
void VLAccountModel::parseMerchantInfoResponeData(const Value& dict) {
  parseAccountStatusIfResponseContain(dict);
  name = decryptField(dict, "name").value_or("");
  if (!plainText(dict, "certNo").empty()) certNo = decryptField(dict, "certNo").value_or("");
  bankName = decryptField(dict, "bankName").value_or("");
  bankId = plainText(dict, "bankCode");
  branchBankName = decryptField(dict, "subBranchName").value_or("");
  branchBankId = plainText(dict, "subBankCode");
  shopName = decryptField(dict, "shopName").value_or("");
  if (!plainText(dict, "cardNum").empty()) cardNo = decryptField(dict, "cardNum").value_or("");
  provinceId = plainText(dict, "provinceId");
  provinceName = decryptField(dict, "provinceName").value_or("");
  areaId = plainText(dict, "areaId");
  areaName = decryptField(dict, "areaName").value_or("");
}

// Absent or empty yields 3. Otherwise the leading integer is narrowed to int.
int VLAccountModel::parsePhotoStauts(const std::optional<std::string>& status) {
  if (!status || status->empty()) return 3;
  return static_cast<int>(reply::leadingInteger(*status));
}

// Does not read status itself. updateContentFromDictionary runs
// parseAccountStatusIfResponseContain afterwards, which replaces the auditInfo text set here when
// status is 3 and failDescpriction is present.
void VLAccountModel::parseAuditInfoResponseData(const Value& dict) {
  name = decryptField(dict, "name").value_or("");
  if (!plainText(dict, "certNo").empty()) certNo = decryptField(dict, "certNo").value_or("");
  statusDescpriction = plainText(dict, "auditInfo");
  // References into the members let one loop fill the five status and URL pairs. The array lives
  // only for this call.
  struct Photo {
    const char* statusKey;
    const char* urlKey;
    int& status;
    std::string& url;
  };
  Photo photos[] = {
      {"frontCCPicStatus", "frontCCPic", personIdImgStatus, personIdImgUrl},
      {"backCCPicStatus", "backCCPic", personIdBackSideImgStatus, personIdBackSideImgUrl},
      {"holdPicStatus", "holdPic", personIdInHandImgStatus, personIdInHandImgUrl},
      {"companyPicStatus", "companyPic", shopEnvironmentImgStatus, shopEnvironmentImgUrl},
      {"BLicensePicStatus", "BLicensePic", shopCertificateImgStatus, shopCertificateImgUrl},
  };
  for (auto& photo : photos) {
    photo.status = parsePhotoStauts(reply::text(dict, photo.statusKey));
    photo.url = plainText(dict, photo.urlKey);
  }
}

// Builds a new LimitInfoData and swaps it in whole, so anyone holding the previous pointer keeps
// the old values.
void VLAccountModel::parseLimitInfo(const Value& dict) {
  auto limits = std::make_shared<LimitInfoData>();
  auto limitText = [&](const char* key) {
    auto value = plainText(dict, key);
    // "-1" becomes a fixed text. Every other value, including an empty one, goes through
    // getFormatMoneyAndSymbol.
    return value == "-1" ? std::string("无") : Utility::getFormatMoneyAndSymbol(value);
  };
  limits->dayLimit = limitText("dayLimit");
  limits->monthLimit = limitText("monthLimit");
  limits->debitCardLimit = limitText("debitCardLimit");
  limits->creditCardLimit = limitText("creditCardLimit");
  limits->dayMagLimit = limitText("dayMagLimit");
  limits->monthMagLimit = limitText("monthMagLimit");
  limits->icDebitCardLimit = limitText("icDebitCardLimit");
  limits->icCreditCardLimit = limitText("icCreditCardLimit");
  // The traffic amounts are stored unformatted.
  limits->dayTraffic = plainText(dict, "dayTraffic");
  limits->monthTraffic = plainText(dict, "monthTraffic");
  cardTranferLimitInfo = limits;
  wdPermission = plainText(dict, "wdPermission");
}
