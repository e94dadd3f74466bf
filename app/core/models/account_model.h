#pragma once
// The logged-in merchant session. Logged in when `mobile` is non-empty. It posts the account
// actions of the gateway and fills itself from the login, merchant, audit and limits replies.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/limit_info_data.h"
#include "app/core/net/base_model.h"

class VLAccountModel : public BaseModel {
 public:
  VLAccountModel() = default;
  // A session with the login name and password already set.
  VLAccountModel(std::string name, std::string password);

  // Fields; texts are empty while absent.
  std::string accountName;
  std::string password;
  std::string mobile;
  std::string name;
  std::string certNo;
  std::string bankId;
  std::string bankName;
  std::string cardNo;
  std::string provinceId;
  std::string provinceName;
  std::string areaId;
  std::string areaName;
  std::string branchBankId;
  std::string branchBankName;
  std::string shopName;
  std::string statusDescpriction;
  std::string wdPermission;
  std::string userId;
  int64_t accountStatus = 0;
  int personIdImgStatus = 0, personIdBackSideImgStatus = 0, personIdInHandImgStatus = 0,
      shopEnvironmentImgStatus = 0, shopCertificateImgStatus = 0;
  std::string personIdImgUrl, personIdBackSideImgUrl, personIdInHandImgUrl, shopEnvironmentImgUrl,
      shopCertificateImgUrl;
  std::shared_ptr<LimitInfoData> cardTranferLimitInfo;

  bool isDidLogin() const { return !mobile.empty(); }
  bool isCanWithdraw() const;
  bool isShopInfoNotComplete() const { return accountStatus == 1; }
  static bool isPayChannelIsKestrel();
  // The mobile number encrypted for sending, computed anew on every read.
  std::optional<std::string> encryptMobile();

  // Requests; `response` is the transport's completion block.
  void rmLoginWithResponseHandler(ModelCompleteBlock response);
  void rmLogoutWithResponse(ModelCompleteBlock response);
  void rmRegisteNewAccountByVerifyCode(const std::string& verifyCode, ModelCompleteBlock response);
  void rmRequestVerifyCodeByAction(const std::string& action, const std::string& account,
                                   ModelCompleteBlock response);
  void rmModifyAccountPwdWithAction(const std::string& action, const std::string& oldPwd,
                                    const std::string& password, const std::string& verifyCode,
                                    const std::string& account, ModelCompleteBlock response);
  void rmModifyAccountPwdWithAction(const std::string& action, const std::string& oldPwd,
                                    const std::string& password, const std::string& verifyCode,
                                    ModelCompleteBlock response);
  void rmCheckPhoneWithVerifyCode(const std::string& verifyCode, const std::string& password,
                                  ModelCompleteBlock response);
  void rmModifyMobileWithPhone(const std::string& newPhone, const std::string& verifyCode,
                               ModelCompleteBlock response);
  void rmMerchantInfoResponse(ModelCompleteBlock response);
  void rmAuditInfoResponse(ModelCompleteBlock response);
  void rmTransferLimitWithAppCode(const std::string& appCode, ModelCompleteBlock response);
  void rmBannersWithShowTab(const std::string& showTab, ModelCompleteBlock response);
  void rmUploadMerchantQualificationImage(const platform::Bytes& image, const std::string& picType,
                                          ModelCompleteBlock response, UploadProgress progress);

  // Input checks: an error text for the screen's alert, or nullopt when acceptable.
  std::optional<std::string> validateActName(const std::string& name, const std::string& password);
  std::optional<std::string> cantCommitRegistNewAccountReason() const;
  static std::optional<std::string> validateMobile(const std::optional<std::string>& mobile);

  bool updateContentFromDictionary(const platform::Value& dict, HttpService& service) override;
  void parseBaseInfo(const platform::Value& dict);
  void parseLimitInfo(const platform::Value& dict);
  void parseAuditInfoResponseData(const platform::Value& dict);
  void parseMerchantInfoResponeData(const platform::Value& dict);
  void parseAccountStatusIfResponseContain(const platform::Value& dict);
  static int parsePhotoStauts(const std::optional<std::string>& status);

 private:
  // Posts when every field has a value; otherwise refuses at once with an error text.
  std::shared_ptr<HttpService> post(const std::string& action,
                                    const std::vector<std::pair<std::string, std::optional<std::string>>>& fields,
                                    ModelCompleteBlock response);

  std::weak_ptr<HttpService> baseInfoService_;
  std::weak_ptr<HttpService> merchantInfoService_;
  std::weak_ptr<HttpService> auditInfoService_;
  std::weak_ptr<HttpService> limitService_;
};
