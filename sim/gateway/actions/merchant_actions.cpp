// The logged-in merchant's information, audit state, limits and qualification photos.
#include <zlib.h>

#include "sim/gateway/action_context.h"
#include "sim/gateway/action_registry.h"
#include "sim/gateway/actions/builtin_actions.h"

namespace sim {
namespace {

platform::Value merchantInfo(ActionContext& context) {
  // Relies on the needsLogin flag in this action's registration for a session merchant.
  const Merchant& m = *context.merchant();
  // Names, numbers and place names go out encrypted, and only when not empty; codes and ids go out
  // in plain, even when empty.
  platform::Value fields = {{"status", m.status}};
  putEncrypted(context, fields, "name", m.name);
  putEncrypted(context, fields, "certNo", m.certNo);
  putEncrypted(context, fields, "bankName", m.bankName);
  fields["bankCode"] = m.bankCode;
  putEncrypted(context, fields, "subBranchName", m.subBranchName);
  fields["subBankCode"] = m.subBankCode;
  putEncrypted(context, fields, "shopName", m.shopName);
  putEncrypted(context, fields, "cardNum", m.cardNum);
  fields["provinceId"] = m.provinceId;
  putEncrypted(context, fields, "provinceName", m.provinceName);
  fields["areaId"] = m.areaId;
  putEncrypted(context, fields, "areaName", m.areaName);
  return context.success(std::move(fields));
}

platform::Value auditInfo(ActionContext& context) {
  const Merchant& m = *context.merchant();
  platform::Value fields = platform::Value::object();
  putEncrypted(context, fields, "name", m.name);
  putEncrypted(context, fields, "certNo", m.certNo);
  fields["auditInfo"] = m.auditInfo;
  // Each photo kind always sends its status under its kPhotoReplyKeys name, and sends its URL only
  // when an image is stored.
  for (size_t kind = 0; kind < m.photos.size(); ++kind) {
    const std::string key = kPhotoReplyKeys[kind];
    fields[key + "Status"] = m.photos[kind].status;
    if (!m.photos[kind].image.empty()) fields[key] = context.state().photoUrl(m, kind);
  }
  fields["status"] = m.status;
  // Unlike the login reply, the description is sent for status 3 even when empty.
  if (m.status == 3) fields["failDescpriction"] = m.failDescription;
  return context.success(std::move(fields));
}

platform::Value limits(ActionContext& context) {
  const Merchant& m = *context.merchant();
  const MerchantLimits& l = m.limits;
  // Limits are sent as stored, together with the merchant's wdPermission.
  return context.success({{"dayLimit", l.dayLimit},
                          {"monthLimit", l.monthLimit},
                          {"debitCardLimit", l.debitCardLimit},
                          {"creditCardLimit", l.creditCardLimit},
                          {"dayMagLimit", l.dayMagLimit},
                          {"monthMagLimit", l.monthMagLimit},
                          {"icDebitCardLimit", l.icDebitCardLimit},
                          {"icCreditCardLimit", l.icCreditCardLimit},
                          {"dayTraffic", l.dayTraffic},
                          {"monthTraffic", l.monthTraffic},
                          {"wdPermission", m.wdPermission}});
}

platform::Value uploadPhoto(ActionContext& context) {
  Merchant& m = *context.merchant();
  const UploadedFile* picture = context.file("pic");
  // A missing file and an empty file both get code 96.
  if (picture == nullptr || picture->content.empty()) return context.failure("96", "请求参数不完整");

  const std::string type = context.fieldOr("picType");
  // picType must be one digit below the number of photo kinds: with 3 kinds, "0" to "2" pass and
  // "3" or "10" fail.
  if (type.size() != 1 || type[0] < '0' || type[0] >= '0' + static_cast<int>(m.photos.size())) {
    return context.failure("05", "图片类型错误");
  }
  const auto* bytes = reinterpret_cast<const Bytef*>(picture->content.data());
  // CRC-32 of the raw bytes, seeded with zlib's initial value and compared with picCheck as
  // decimal text: a CRC of 255 must arrive as "255".
  const uLong check = crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(picture->content.size()));
  if (context.fieldOr("picCheck") != std::to_string(check)) return context.failure("05", "图片校验失败");

  const size_t kind = static_cast<size_t>(type[0] - '0');
  MerchantPhoto& photo = m.photos[kind];
  photo.status = 0;  // waiting for review
  // The upload replaces any earlier image of that kind, and it is always labelled JPEG whatever
  // its bytes.
  photo.image.assign(picture->content.begin(), picture->content.end());
  photo.contentType = "image/jpeg";
  return context.success({{"picUrl", context.state().photoUrl(m, kind)}});
}

}  // namespace

void registerMerchantActions(ActionRegistry& registry) {
  // All four actions need a logged-in merchant; the upload also decrypts mobile and account when
  // present.
  registry.add("tvkGetMerchantInfo.do", {{"account"}, {"account"}, true, merchantInfo});
  registry.add("tvkGetAuditInfo.do", {{"account"}, {"account"}, true, auditInfo});
  registry.add("tvkGetLimit.do", {{"account"}, {"phone", "account"}, true, limits});
  registry.add("tvkUploadPicInfo.do",
               {{"picType", "picCheck", "account"}, {"mobile", "account"}, true, uploadPhoto});
}

}  // namespace sim
