// The account actions as the app's screens use them, and the photo upload.
#include <gtest/gtest.h>

#include <zlib.h>

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include "tests/sim/gateway/gateway_fixture.h"

namespace gateway_test {
namespace {

// zlib CRC-32 of the bytes starting from 0, written as decimal text, which is the form the upload
// sends as picCheck.
std::string crcText(const std::string& bytes) {
  return std::to_string(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Walks one new account through the screens in order: code, registration, phone check, phone
// change, password change, logout and reset. Each step depends on the gateway state left by the
// step before.
TEST_F(GatewayTest, NewMerchantRegistersChangesPhoneAndPasswordAndLogsOut) {
  AppSideClient& app = *client;
  ASSERT_EQ(app.post("tvkSendPhoneCode.do", {{"action", "register"}, {"account", app.encrypt("13900139000")}}).code(), "00");

  // Each call encrypts the fields again under whatever key the client holds at that moment.
  auto registration = [&](const char* code) {
    const std::string account = app.encrypt("shop02");
    const std::string pwd = app.encrypt("pass1234");
    const std::string phone = app.encrypt("13900139000");
    return app.post("tvkAccountRegister.do", {{"account", account}, {"pwd", pwd}, {"action", "register"},
                                              {"verifyCode", code}, {"phone", phone}, {"channel", "V"}});
  };
  // A wrong verification code is answered "02" and registers nothing, so the next call with
  // "123456" can still succeed.
  EXPECT_EQ(registration("000000").code(), "02");
  Reply registered = registration("123456");
  ASSERT_EQ(registered.code(), "00") << registered.body;
  // The reply's phone comes back encrypted under the session key and decrypts to the number that
  // was registered.
  EXPECT_EQ(app.decrypt((*registered.data)["phone"].get<std::string>()), "13900139000");
  EXPECT_EQ((*registered.data)["status"], 1);
  EXPECT_EQ(registration("123456").code(), "04");  // taken now

  auto checkPhone = [&](const char* password) {
    const std::string account = app.encrypt("shop02");
    const std::string pwd = app.encrypt(password);
    const std::string phone = app.encrypt("13900139000");
    return app.post("tvkCheckPhoneNum.do", {{"account", account}, {"pwd", pwd}, {"action", "oldPhone"},
                                            {"verifyCode", "123456"}, {"phone", phone}});
  };
  // The phone check needs the account's password; a wrong one gets "01".
  EXPECT_EQ(checkPhone("wrong").code(), "01");
  EXPECT_EQ(checkPhone("pass1234").code(), "00");

  const std::string oldPhone = app.encrypt("13900139000");
  const std::string newPhone = app.encrypt("13700137000");
  const std::string account = app.encrypt("shop02");
  EXPECT_EQ(app.post("tvkModifyPhoneNum.do", {{"action", "newPhone"}, {"phone", oldPhone}, {"newPhone", newPhone},
                                              {"verifyCode", "123456"}, {"account", account}})
                .code(),
            "00");
  // The gateway's own merchant record shows the new phone in plain text, which confirms the change
  // was stored and not just acknowledged.
  EXPECT_EQ(gateway.merchant("shop02")->phone, "13700137000");

  auto modifyPassword = [&](const char* oldPwd) {
    const std::string fresh = app.encrypt("newpass99");
    const std::string name = app.encrypt("shop02");
    const std::string old = app.encrypt(oldPwd);
    return app.post("tvkModifyAccountPwd.do", {{"newPwd", fresh}, {"action", "modifyPwd"}, {"verifyCode", "123456"},
                                               {"account", name}, {"oldPwd", old}});
  };
  // The password is only changed when oldPwd matches; the failed try leaves "pass1234" in place
  // for the next call.
  EXPECT_EQ(modifyPassword("nope1234").code(), "01");
  EXPECT_EQ(modifyPassword("pass1234").code(), "00");

  EXPECT_EQ(app.post("tvkAccountExit.do", {{"channel", "V"}, {"account", app.encrypt("shop02")}}).code(), "00");
  // After tvkAccountExit.do the same client's session no longer has a login, so an action that
  // needs one gets "99".
  EXPECT_EQ(app.post("tvkGetAuditInfo.do", {{"account", app.encrypt("shop02")}}).code(), "99");

  // A forgotten password is reset with the account and a code only: no "oldPwd".
  const std::string reset = app.encrypt("reset555");
  // The account field carries the new phone number here, so the reset finds the merchant by phone.
  EXPECT_EQ(app.post("tvkModifyAccountPwd.do", {{"newPwd", reset}, {"channel", "V"}, {"action", "resetPwd"},
                                                {"verifyCode", "123456"}, {"account", app.encrypt("13700137000")}})
                .code(),
            "00");
  // The reset replaced the password set by modifyPassword, so that one now fails with "01".
  EXPECT_EQ(app.login("shop02", "newpass99").code(), "01");
  EXPECT_EQ(app.login("shop02", "reset555").code(), "00");
}

TEST_F(GatewayTest, PhotoUploadIsCheckedStoredAndServed) {
  ASSERT_EQ(client->login().code(), "00");
  // The bytes include a NUL, CRLF and a boundary-like line to show the multipart body keeps them
  // intact; sizeof - 1 drops only the literal's closing NUL.
  static const char kPicture[] = "\xff\xd8\xff\xe0 jpeg bytes \0 with a NUL\r\n--boundary-like\xff\xd9";
  const std::string picture(kPicture, sizeof kPicture - 1);

  auto upload = [&](const char* type, const std::string& check) {
    const std::string mobile = client->encrypt("13800138000");
    const std::string account = client->encrypt("demo01");
    return client->upload("tvkUploadPicInfo.do", {{"mobile", mobile}, {"picType", type}, {"picCheck", check},
                                                  {"account", account}, {"channel", "V"}},
                          picture);
  };
  // A picCheck that does not match the CRC, or a picType the gateway does not take, is answered
  // "05" and stores nothing.
  EXPECT_EQ(upload("2", "12345").code(), "05");
  EXPECT_EQ(upload("7", crcText(picture)).code(), "05");
  Reply stored = upload("2", crcText(picture));
  ASSERT_EQ(stored.code(), "00") << stored.body;

  auto merchant = gateway.merchant("demo01");
  // Photos are indexed by picType, so type "2" is in slot 2, stored with status 0 and
  // byte-for-byte equal to the upload.
  EXPECT_EQ(merchant->photos[2].status, 0);
  EXPECT_EQ(std::string(merchant->photos[2].image.begin(), merchant->photos[2].image.end()), picture);
  auto logged = gateway.lastRequest();
  // The logged request holds the decrypted field values and one file part per upload.
  EXPECT_EQ(logged->field("mobile"), "13800138000");
  ASSERT_EQ(logged->files.size(), 1u);
  EXPECT_EQ(logged->files[0].fileName, "byte");

  // This is a bare client with no protocol headers and no certificate check; stored pictures are
  // served without a session.
  httplib::SSLClient http("127.0.0.1", gateway.port());
  http.enable_server_certificate_verification(false);
  auto served = http.Get("/vlpySft/pic/demo01/2");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, picture);
  // An unknown account's picture path is answered 404.
  EXPECT_EQ(http.Get("/vlpySft/pic/nobody/2")->status, 404);
}

// Banners are set per showTab, and the version info replaces the one versionCheck reports.
TEST_F(GatewayTest, BannersAndVersionAreConfigurable) {
  gateway.setBanners("02", platform::Value::array({{{"bannerId", "HLC"}, {"bannerPath", "p.png"}}}));
  sim::VersionInfo version;
  version.version = "3.8.0";
  version.forcedUpdate = "1";
  gateway.setVersionInfo(version);

  Reply banners = client->post("getBannersByChannel.do", {{"clientChannel", "V"}, {"channel", "V"}, {"showTab", "02"}});
  ASSERT_EQ(banners.code(), "00");
  // items is compared with the text "1", not the number 1.
  EXPECT_EQ((*banners.data)["items"], "1");
  EXPECT_EQ((*banners.data)["list"][0]["bannerId"], "HLC");
  Reply home = client->post("getBannersByChannel.do", {{"showTab", "01"}});
  // Tab "01" was not overridden and still lists two banners.
  EXPECT_EQ((*home.data)["list"].size(), 2u);

  Reply check = versionCheck(*client);
  EXPECT_EQ((*check.data)["version"], "3.8.0");
  EXPECT_EQ((*check.data)["forcedUpdate"], "1");
  Reply notes = client->post("tvkVersionDesc.do", {{"version", "3.7.0"}, {"platform", "IPHONE"}});
  // tvkVersionDesc.do answers with the description held in the configured VersionInfo.
  EXPECT_EQ((*notes.data)["description"], version.description);
}

}  // namespace
}  // namespace gateway_test
