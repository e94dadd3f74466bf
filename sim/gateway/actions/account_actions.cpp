// Login, logout, registration, SMS codes, password and phone changes.
#include <cctype>

#include "sim/gateway/action_context.h"
#include "sim/gateway/action_registry.h"
#include "sim/gateway/actions/builtin_actions.h"

namespace sim {
namespace {

// Accepts exactly 11 digits starting with 1: "13800000000" passes, while "23800000000" or
// "1380000000a" fails.
bool looksLikeMobile(const std::string& text) {
  if (text.size() != 11 || text[0] != '1') return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// What login and registration answer: the merchant as the session model reads it.
platform::Value baseInfo(ActionContext& context, const Merchant& merchant) {
  // Empty merchant values are left out because putEncrypted skips them; status is always sent in
  // plain.
  platform::Value fields = platform::Value::object();
  putEncrypted(context, fields, "phone", merchant.phone);
  putEncrypted(context, fields, "shopName", merchant.shopName);
  putEncrypted(context, fields, "userId", merchant.userId);
  putEncrypted(context, fields, "account", merchant.account);
  fields["status"] = merchant.status;
  // The failure description is added only for status 3, and only when it has text.
  if (merchant.status == 3 && !merchant.failDescription.empty()) {
    fields["failDescpriction"] = merchant.failDescription;
  }
  return context.success(std::move(fields));
}

platform::Value login(ActionContext& context) {
  Merchant* merchant = context.state().findMerchant(context.fieldOr("account"));
  // An unknown account and a wrong password get the same reply.
  if (merchant == nullptr || merchant->password != context.fieldOr("pwd")) {
    return context.failure("01", "用户名或密码错误");
  }
  context.logIn(*merchant);
  return baseInfo(context, *merchant);
}

platform::Value logout(ActionContext& context) {
  context.logOut();
  return context.success();
}

platform::Value registerAccount(ActionContext& context) {
  auto& state = context.state();
  const std::string account = context.fieldOr("account");
  const std::string phone = context.fieldOr("phone");
  // The checks run in this order and the first failure decides the reply: code, phone format,
  // account taken, phone taken.
  if (context.fieldOr("verifyCode") != state.verificationCode) return context.failure("02", kWrongCodeText);
  if (!looksLikeMobile(phone)) return context.failure("05", "手机号码格式错误");
  if (state.merchants.count(account) != 0) return context.failure("04", "该用户名已被注册");
  if (state.findMerchant(phone) != nullptr) return context.failure("04", "该手机号已被注册");

  Merchant merchant;
  merchant.account = account;
  merchant.password = context.fieldOr("pwd");
  merchant.phone = phone;
  // The id follows the count of merchants before insertion: with 2 stored, the new one is U100003.
  merchant.userId = "U" + std::to_string(100001 + state.merchants.size());
  merchant.status = 1;
  merchant.wdPermission = "00";
  // The reference points at the copy stored in the map, and the session logs in with that
  // merchant's account.
  const Merchant& stored = state.merchants.emplace(account, std::move(merchant)).first->second;
  context.logIn(stored);
  return baseInfo(context, stored);
}

platform::Value sendPhoneCode(ActionContext& context) {
  // A forgotten password can only be reset for an account that exists.
  if (context.fieldOr("action") == "resetPwd" &&
      context.state().findMerchant(context.fieldOr("account")) == nullptr) {
    return context.failure("01", "账户不存在");
  }
  // No code is made or stored here; later actions compare against the fixed
  // state.verificationCode.
  return context.success();
}

platform::Value modifyPassword(ActionContext& context) {
  if (context.fieldOr("verifyCode") != context.state().verificationCode) {
    return context.failure("02", kWrongCodeText);
  }
  const std::string purpose = context.fieldOr("action");
  Merchant* merchant = nullptr;
  // modifyPwd needs the session's merchant and its old password, resetPwd needs only an existing
  // account, and any other purpose gets code 96.
  if (purpose == "modifyPwd") {
    merchant = context.merchant();
    if (merchant == nullptr) return loginExpiredReply(context);
    if (merchant->password != context.fieldOr("oldPwd")) return context.failure("01", "原密码错误");
  } else if (purpose == "resetPwd") {
    merchant = context.state().findMerchant(context.fieldOr("account"));
    if (merchant == nullptr) return context.failure("01", "账户不存在");
  } else {
    return context.failure("96", "请求参数错误");
  }
  // The new password is stored as sent, with no format check.
  merchant->password = context.fieldOr("newPwd");
  return context.success();
}

platform::Value checkPhone(ActionContext& context) {
  // Relies on the needsLogin flag in this action's registration for a session merchant.
  Merchant& merchant = *context.merchant();
  // The password is checked before the code, so a wrong password reports 01 even when the code is
  // also wrong.
  if (merchant.password != context.fieldOr("pwd")) return context.failure("01", "密码错误");
  if (context.fieldOr("verifyCode") != context.state().verificationCode) {
    return context.failure("02", kWrongCodeText);
  }
  if (merchant.phone != context.fieldOr("phone")) return context.failure("03", "手机号与账户不符");
  return context.success();
}

platform::Value modifyPhone(ActionContext& context) {
  Merchant& merchant = *context.merchant();
  const std::string newPhone = context.fieldOr("newPhone");
  if (context.fieldOr("verifyCode") != context.state().verificationCode) {
    return context.failure("02", kWrongCodeText);
  }
  if (merchant.phone != context.fieldOr("phone")) return context.failure("03", "手机号与账户不符");
  if (!looksLikeMobile(newPhone)) return context.failure("05", "手机号码格式错误");
  const Merchant* owner = context.state().findMerchant(newPhone);
  // A number already held by this same merchant is accepted, so setting the current phone again
  // succeeds.
  if (owner != nullptr && owner != &merchant) return context.failure("04", "该手机号已被注册");
  merchant.phone = newPhone;
  return context.success();
}

}  // namespace

void registerAccountActions(ActionRegistry& registry) {
  // Each spec lists the required fields, the encrypted fields, needsLogin and the handler; login,
  // registration and password changes take no session merchant from the spec.
  registry.add("tvkAccountLogin.do", {{"account", "pwd"}, {"account", "pwd"}, false, login});
  registry.add("tvkAccountExit.do", {{}, {"account"}, false, logout});
  registry.add("tvkAccountRegister.do",
               {{"account", "pwd", "verifyCode", "phone"}, {"account", "pwd", "phone"}, false, registerAccount});
  registry.add("tvkSendPhoneCode.do", {{"action", "account"}, {"account"}, false, sendPhoneCode});
  registry.add("tvkModifyAccountPwd.do",
               {{"newPwd", "action", "verifyCode", "account"}, {"newPwd", "account", "oldPwd"}, false, modifyPassword});
  registry.add("tvkCheckPhoneNum.do",
               {{"pwd", "verifyCode", "phone"}, {"account", "pwd", "phone"}, true, checkPhone});
  registry.add("tvkModifyPhoneNum.do",
               {{"phone", "newPhone", "verifyCode"}, {"phone", "newPhone", "account"}, true, modifyPhone});
}

}  // namespace sim
