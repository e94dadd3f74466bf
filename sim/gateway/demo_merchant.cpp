/*
 * Builds the demo merchant the gateway starts with and fills each of its photo slots with a
 * one-pixel greyscale PNG. The PNG is assembled here at run time with zlib: appendPngChunk frames
 * each chunk, and placeholderPng joins the signature with the IHDR, IDAT and IEND chunks.
 */
#include <zlib.h>

#include "sim/gateway/merchant.h"
#include "sim/gateway/merchant_notices.h"

namespace sim {
namespace {

void appendBigEndian(platform::Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes a chunk as its length, its four-byte type, its body and a CRC-32 over type and body
// together but not the length, all in big-endian order; `type` must point at four characters.
void appendPngChunk(platform::Bytes& out, const char* type, const platform::Bytes& body) {
  appendBigEndian(out, static_cast<uint32_t>(body.size()));
  platform::Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  appendBigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

platform::Bytes placeholderPng() {
  platform::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  platform::Bytes header;
  appendBigEndian(header, 1);  // width
  appendBigEndian(header, 1);  // height
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit greyscale
  appendPngChunk(png, "IHDR", header);

  const uint8_t row[] = {0, 0x80};  // filter byte, one grey pixel
  // compressBound gives a buffer large enough for any outcome; compress then sets size to the
  // bytes it actually wrote, and the resize keeps just those.
  uLongf size = compressBound(sizeof row);
  platform::Bytes packed(size);
  compress(packed.data(), &size, row, sizeof row);
  packed.resize(size);
  appendPngChunk(png, "IDAT", packed);
  appendPngChunk(png, "IEND", {});
  return png;
}

Merchant demoMerchant() {
  Merchant m;
  m.account = "demo01";
  m.password = "demo1234";
  m.phone = "13800138000";
  m.userId = "U100001";
  m.name = "张三";
  m.certNo = "11010519491231002X";
  m.shopName = "演示商户";
  m.bankName = "工商银行";
  m.bankCode = "102";
  m.cardNum = "6222021234567890123";
  m.subBranchName = "工商银行北京西单支行";
  m.subBankCode = "102100000072";
  m.provinceId = "110000";
  m.provinceName = "北京市";
  m.areaId = "110100";
  m.areaName = "北京市";
  // Status 0 lets this merchant bind readers, since the bind action refuses a merchant whose
  // status is 1.
  m.status = 0;
  m.auditInfo = "审核通过";
  m.wdPermission = "10";
  m.limits.dayTraffic = 123'456;
  m.limits.monthTraffic = 2'345'678;
  for (auto& photo : m.photos) {
    photo.status = 1;  // accepted
    photo.image = placeholderPng();
    photo.contentType = "image/png";
  }
  seedDemoNotices(m);
  return m;
}

}  // namespace sim
