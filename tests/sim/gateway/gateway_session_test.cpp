// Sessions, keys and the login over real HTTPS: what the app's security context relies on.
#include <gtest/gtest.h>

#include <thread>

#include "sim/gateway/session_key.h"
#include "tests/sim/gateway/gateway_fixture.h"

namespace gateway_test {
namespace {

// Device headers with X-MAC instead of X-IMEI and with no session or key exchange, sent through
// postRaw so the client adds nothing.
const sim::HeaderList kDeviceHeaders = {{"X-VLVersion", "3.7"}, {"X-VLTUDID", "DEVICE-1"}, {"X-MAC", "02:00:00:00:00:00"}};

// A request with no key or session, with an unknown session id, or with an exchange that cannot be
// decrypted is answered S131 with a message. The gateway opens no session and sends no session id
// for any of them.
TEST_F(GatewayTest, RequestWithoutKeyOrSessionAsksForKeyExchange) {
  Reply reply = client->postRaw("tvkNewVerifyVersion.do", kDeviceHeaders, "version=3.7.0&platform=IPHONE");
  ASSERT_TRUE(reply.answered);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.code(), "S131");
  EXPECT_FALSE(reply.message().empty());
  EXPECT_FALSE(reply.header("X-VLSessionID"));

  sim::HeaderList unknownSession = kDeviceHeaders;
  unknownSession.emplace_back("X-VLSessionID", "NO-SUCH-SESSION");
  EXPECT_EQ(client->postRaw("tvkNewVerifyVersion.do", unknownSession, "").code(), "S131");
  sim::HeaderList unreadableExchange = kDeviceHeaders;
  unreadableExchange.emplace_back("X-VLKeyExchange", "qukzpjusj|0123ABCD");
  EXPECT_EQ(client->postRaw("tvkNewVerifyVersion.do", unreadableExchange, "").code(), "S131");
  EXPECT_EQ(gateway.sessionCount(), 0u);
}

TEST_F(GatewayTest, HeadersTheGatewayInsistsOn) {
  struct Case {
    const char* what;
    sim::HeaderList headers;
    const char* code;
  };
  // A missing or too-old X-VLVersion gets "97". A missing X-VLTUDID, or having neither X-IMEI nor
  // X-MAC, gets "96", each with a message.
  const Case cases[] = {
      {"no version", {{"X-VLTUDID", "D"}, {"X-IMEI", "I"}}, "97"},
      {"old version", {{"X-VLVersion", "3.6"}, {"X-VLTUDID", "D"}, {"X-IMEI", "I"}}, "97"},
      {"no device id", {{"X-VLVersion", "3.7"}, {"X-IMEI", "I"}}, "96"},
      {"no IMEI or MAC", {{"X-VLVersion", "3.7"}, {"X-VLTUDID", "D"}}, "96"},
  };
  for (const auto& c : cases) {
    Reply reply = client->postRaw("tvkNewVerifyVersion.do", c.headers, "");
    EXPECT_EQ(reply.code(), c.code) << c.what;
    EXPECT_FALSE(reply.message().empty()) << c.what;
  }
}

// keyExpired_ starts true, so the first request makes a key and carries the exchange, which opens
// the session and returns the terminal id.
TEST_F(GatewayTest, KeyExchangeOpensSessionAndNamesTheTerminal) {
  Reply reply = versionCheck(*client);
  ASSERT_EQ(reply.code(), "00") << reply.body;
  EXPECT_EQ((*reply.data)["version"], "3.7.0");
  EXPECT_EQ((*reply.data)["dgTrade"], "1");
  EXPECT_EQ((*reply.data)["url"], gateway.baseUrl() + "download");
  EXPECT_FALSE(client->sessionId().empty());
  EXPECT_EQ(client->terminalUserId(), "T0001234,01");

  auto logged = gateway.lastRequest();
  ASSERT_TRUE(logged);
  EXPECT_TRUE(logged->keyExchanged);
  EXPECT_EQ(logged->sessionId, client->sessionId());

  // The next request goes on the session alone and sends the terminal id up to its comma.
  const std::string session = client->sessionId();
  // The second request has no pending exchange, so it runs on the session id alone and the gateway
  // still holds one session.
  EXPECT_EQ(versionCheck(*client).code(), "00");
  logged = gateway.lastRequest();
  EXPECT_FALSE(logged->keyExchanged);
  EXPECT_FALSE(logged->header("X-VLKeyExchange"));
  EXPECT_EQ(logged->header("X-VLTerminalUserID"), "T0001234");
  EXPECT_EQ(client->sessionId(), session);
  EXPECT_EQ(gateway.sessionCount(), 1u);
}

// Reply fields are encrypted under the session key. The gateway logs both the decrypted field and
// the raw form, so the test can show the password was not sent in plain text.
TEST_F(GatewayTest, LoginAnswersTheMerchantEncryptedUnderTheSessionKey) {
  Reply reply = client->login();
  ASSERT_EQ(reply.code(), "00") << reply.body;
  const auto& data = *reply.data;
  EXPECT_EQ(client->decrypt(data["phone"].get<std::string>()), "13800138000");
  EXPECT_EQ(client->decrypt(data["shopName"].get<std::string>()), "演示商户");
  EXPECT_EQ(client->decrypt(data["userId"].get<std::string>()), "U100001");
  EXPECT_EQ(client->decrypt(data["account"].get<std::string>()), "demo01");
  EXPECT_EQ(data["status"], 0);

  auto logged = gateway.lastRequest("tvkAccountLogin.do");
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->field("account"), "demo01");
  EXPECT_EQ(logged->field("pwd"), "demo1234");
  EXPECT_NE(logged->rawFields.at("pwd"), "demo1234");
  EXPECT_EQ(logged->merchantAccount, "demo01");
}

TEST_F(GatewayTest, LoginNamesAndPasswords) {
  struct Case {
    const char* account;
    const char* password;
    const char* code;
  };
  // Login works by account or by phone number. A wrong password or an unknown account gets "01"
  // with the same message, and an empty password gets "96".
  const Case cases[] = {
      {"demo01", "demo1234", "00"},
      {"13800138000", "demo1234", "00"},  // the phone number serves as login name
      {"demo01", "demo12345", "01"},
      {"demo01", "", "96"},
      {"nobody", "demo1234", "01"},
  };
  int device = 0;
  for (const auto& c : cases) {
    // Each case uses a new device id, so every login starts on its own session.
    AppSideClient app = newClient("DEVICE-" + std::to_string(++device));
    // The empty-password case posts pwd as an empty value with no encryption, because login()
    // would encrypt it.
    Reply reply = c.password[0] == '\0'
                      ? app.post("tvkAccountLogin.do", {{"account", app.encrypt(c.account)}, {"pwd", ""}})
                      : app.login(c.account, c.password);
    EXPECT_EQ(reply.code(), c.code) << c.account << " / " << c.password;
    if (std::string(c.code) == "01") {
      EXPECT_EQ(reply.message(), "用户名或密码错误");
    }
  }
}

// Before login a merchant action gets "99". After login the personal fields come back encrypted
// and bankCode in plain text.
TEST_F(GatewayTest, MerchantActionsNeedALogin) {
  Reply before = merchantInfo(*client);
  EXPECT_EQ(before.code(), "99");
  EXPECT_EQ(before.message(), "登录已失效，请重新登录");

  ASSERT_EQ(client->login().code(), "00");
  Reply info = merchantInfo(*client);
  ASSERT_EQ(info.code(), "00") << info.body;
  const auto& data = *info.data;
  EXPECT_EQ(client->decrypt(data["name"].get<std::string>()), "张三");
  EXPECT_EQ(client->decrypt(data["certNo"].get<std::string>()), "11010519491231002X");
  EXPECT_EQ(client->decrypt(data["bankName"].get<std::string>()), "工商银行");
  EXPECT_EQ(client->decrypt(data["cardNum"].get<std::string>()), "6222021234567890123");
  EXPECT_EQ(data["bankCode"], "102");

  const std::string account = client->encrypt("demo01");
  Reply limits = client->post("tvkGetLimit.do", {{"phone", client->encrypt("13800138000")}, {"channel", "V"},
                                                 {"appCode", "1"}, {"account", account}});
  ASSERT_EQ(limits.code(), "00");
  EXPECT_EQ((*limits.data)["dayLimit"], 5000000);
  EXPECT_EQ((*limits.data)["creditCardLimit"], -1);
  EXPECT_EQ((*limits.data)["wdPermission"], "10");

  Reply audit = client->post("tvkGetAuditInfo.do", {{"account", client->encrypt("demo01")}, {"newBankFlag", "1"}});
  ASSERT_EQ(audit.code(), "00");
  EXPECT_EQ((*audit.data)["frontCCPicStatus"], 1);
  // BLicensePic points at the gateway's own picture URL for slot 4.
  EXPECT_EQ((*audit.data)["BLicensePic"], gateway.baseUrl() + "pic/demo01/4");
}

TEST_F(GatewayTest, ReExchangeKeepsTheLoginAndReadsFieldsUnderThePreviousKey) {
  ASSERT_EQ(client->login().code(), "00");
  const std::string session = client->sessionId();
  const platform::Bytes oldKey = client->key();

  // As the app does when its key expires: fields first (old key), then the headers make a new key.
  const std::string account = client->encrypt("demo01");
  client->expireKey();
  Reply reply = client->post("tvkGetMerchantInfo.do", {{"account", account}, {"newBankFlag", "1"}});
  ASSERT_EQ(reply.code(), "00") << reply.body;
  EXPECT_NE(client->key(), oldKey);
  EXPECT_EQ(client->sessionId(), session);
  EXPECT_EQ(client->decrypt((*reply.data)["name"].get<std::string>()), "张三");  // reply under the new key

  auto logged = gateway.lastRequest();
  EXPECT_TRUE(logged->keyExchanged);
  EXPECT_EQ(logged->field("account"), "demo01");
  // The account, encrypted under the old key, was still decrypted on the request that brought the
  // new key.
  EXPECT_TRUE(logged->undecryptableFields.empty());
  EXPECT_EQ(gateway.sessionCount(), 1u);

  // A field already under the key the same request brings is read too.
  const auto exchange = makeKeyExchange(platform::Bytes(16, 0x42));
  sim::HeaderList headers = {{"X-VLVersion", "3.7"}, {"X-VLTUDID", "D"}, {"X-IMEI", "I"},
                             {"X-VLSessionID", session}, {"X-VLKeyExchange", exchange.header}};
  AppSideClient probe(gateway.port());
  Reply underNewKey = probe.postRaw("tvkGetMerchantInfo.do", headers,
                                    formBody({{"account", sim::encryptField(exchange.key, "demo01")}}));
  EXPECT_EQ(underNewKey.code(), "00") << underNewKey.body;
}

// The first call fails with S131, and because it has a message, absorb marks the key expired. The
// second call encrypts account under the forgotten key before requestHeaders makes a new one, so
// the gateway opens a new session and can't read the field. The third call's fields are under the
// second key while its headers bring a third key; the gateway reads them under the previous key
// and answers "99" for the new, logged-out session.
TEST_F(GatewayTest, ForgottenSessionsRecoverThroughKeyExchange) {
  ASSERT_EQ(client->login().code(), "00");
  const std::string oldSession = client->sessionId();
  gateway.forgetSessions();

  // The session id alone no longer opens anything.
  Reply first = merchantInfo(*client);
  EXPECT_EQ(first.code(), "S131");
  EXPECT_FALSE(first.message().empty());

  // The app's next request brings a new key but its fields are under the key the gateway
  // forgot: a new session, and another request for a key.
  Reply second = merchantInfo(*client);
  EXPECT_EQ(second.code(), "S131");
  EXPECT_NE(client->sessionId(), oldSession);
  EXPECT_EQ(gateway.lastRequest()->undecryptableFields, std::vector<std::string>{"account"});

  // Now the fields are readable, and the merchant must log in again.
  EXPECT_EQ(merchantInfo(*client).code(), "99");
  EXPECT_EQ(client->login().code(), "00");
  EXPECT_EQ(merchantInfo(*client).code(), "00");
}

TEST_F(GatewayTest, TerminalIdCanBeWithheldUntilLogin) {
  // With terminal ids withheld, a session-only request brings none, and absorb clears the client's
  // copy.
  gateway.setTerminalIdBeforeLogin(false);
  ASSERT_EQ(versionCheck(*client).code(), "00");
  EXPECT_EQ(client->terminalUserId(), "");
  ASSERT_EQ(client->login().code(), "00");
  EXPECT_EQ(client->terminalUserId(), "T0001234,01");
  // Every device has its own terminal.
  AppSideClient other = newClient("OTHER-DEVICE");
  ASSERT_EQ(other.login().code(), "00");
  // The second device's terminal id is the next number after the first device's.
  EXPECT_EQ(other.terminalUserId(), "T0001235,01");
}

TEST_F(GatewayTest, UnknownActionIsAnErrorReply) {
  // An unknown action still gets HTTP 200, with code "98" and a message.
  Reply reply = client->post("tvkNoSuchThing.do", {});
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.code(), "98");
  EXPECT_FALSE(reply.message().empty());
}

TEST_F(GatewayTest, BytecodeRepliesLoadLikeSource) {
  gateway.setBytecodeReplies(true);
  Reply reply = client->login();
  ASSERT_FALSE(reply.body.empty());
  // Bytecode replies start with byte 0x1b, the opening byte of a precompiled Lua chunk, and the
  // client still reads the same data from them.
  EXPECT_EQ(reply.body[0], '\x1b');
  ASSERT_EQ(reply.code(), "00");
  EXPECT_EQ(client->decrypt((*reply.data)["shopName"].get<std::string>()), "演示商户");
}

// Four threads each own a client with its own device id and write only their own three slots of
// codes. Each re-exchanges its key after login, and the gateway ends with exactly one session per
// client.
TEST_F(GatewayTest, ClientsOnManyThreadsGetTheirOwnSessions) {
  constexpr int kClients = 4;
  std::vector<std::string> codes(kClients * 3);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      AppSideClient app(gateway.port(), "DEVICE-" + std::to_string(i));
      codes[i * 3] = app.login().code();
      codes[i * 3 + 1] = merchantInfo(app).code();
      app.expireKey();
      codes[i * 3 + 2] = merchantInfo(app).code();
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& code : codes) EXPECT_EQ(code, "00");
  EXPECT_EQ(gateway.sessionCount(), static_cast<size_t>(kClients));
}

}  // namespace
}  // namespace gateway_test
