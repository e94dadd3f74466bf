// The road of a server action through the real transport: security headers, the key
// exchange, DES fields, HTTPS with the pinned certificate and Lua replies from the gateway.
#include <gtest/gtest.h>

#include "app/core/app/application_data.h"
#include "app/core/app/golable_attribute.h"
#include "app/core/models/account_model.h"
#include "app/core/net/http_service_imp.h"
#include "app/core/security/security_context.h"
#include "tests/fixtures/app_fixture.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// A model that records what its reply hook saw.
class RecordingModel : public BaseModel {
 public:
  // Keeps a copy of each reply dictionary the model is handed, so a test can compare it with the
  // raw outcome. Returning true accepts the reply. In the S131 case below, the outcome says "S131"
  // while this copy says "00".
  bool updateContentFromDictionary(const platform::Value& dict, HttpService&) override {
    seen = dict;
    return true;
  }
  // Stays empty until the reply hook runs once.
  platform::Value seen;
};

// Every request goes to the fixture's simulated gateway. Tests then read back what it received
// with gateway->lastRequest.
class TransportTest : public AppTest {
 protected:
  // Posts one plain action through a fresh model and waits for its completion.
  Outcome post(const std::string& action, std::shared_ptr<BaseModel> model = nullptr) {
    // A caller that only needs the outcome gets a recording model without building one.
    if (!model) model = std::make_shared<RecordingModel>();
    // Holding the shared_ptr keeps the model alive after post returns. Tests can then read its
    // errorCode and errorMessage.
    lastModel = model;
    Outcome outcome;
    // The same three plain fields go with every action posted this way.
    model->rmAction(action, platform::Value{{"version", "3.7.0"}, {"platform", "IPHONE"}, {"channel", "PQM"}},
                    recordInto(outcome));
    // EXPECT rather than ASSERT: after a timeout the test still gets the unfinished outcome back
    // and goes on.
    EXPECT_TRUE(waitFor(outcome, 15s));
    return outcome;
  }
  std::shared_ptr<BaseModel> lastModel;
};

TEST_F(TransportTest, FirstRequestCarriesTheKeyExchangeAndNoSession) {
  auto outcome = versionCheck();
  ASSERT_TRUE(outcome.succ) << outcome.dict.dump();
  auto request = gateway->lastRequest("tvkNewVerifyVersion.do");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->header("X-VLVersion"), "3.7");
  EXPECT_EQ(request->header("X-VLTUDID"), appData()->udid());
  // Either device identifier header is accepted.
  EXPECT_TRUE(request->header("X-IMEI") || request->header("X-MAC"));
  EXPECT_TRUE(request->keyExchanged);
  EXPECT_EQ(request->header("X-VLSessionID"), std::nullopt);
  EXPECT_EQ(request->header("X-VLTerminalUserID"), std::nullopt);
  auto exchange = request->header("X-VLKeyExchange").value_or("");
  // rfind with position 0 returns 0 only when the header starts with the prefix.
  EXPECT_EQ(exchange.rfind("qukzpjusj|", 0), 0u);
  // The prefix is 10 characters, so the header must be exactly 266 characters long.
  EXPECT_EQ(exchange.size(), std::string("qukzpjusj|").size() + 256);

  // The reply named the session and the terminal; the next request sends both and no exchange.
  EXPECT_FALSE(security()->sessionId().empty());
  // Only the request this call sends matters here, not its outcome.
  versionCheck();
  auto second = gateway->lastRequest("tvkNewVerifyVersion.do");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->header("X-VLSessionID"), security()->sessionId());
  EXPECT_EQ(second->header("X-VLKeyExchange"), std::nullopt);
  auto terminal = security()->terminalUserId();
  // The stored terminal id has a comma, and the header carries only what precedes the first comma.
  // For example, "T1,abc" would send "T1".
  ASSERT_NE(terminal.find(','), std::string::npos) << terminal;
  EXPECT_EQ(second->header("X-VLTerminalUserID"), terminal.substr(0, terminal.find(',')));
}

TEST_F(TransportTest, LoginDecryptsTheMerchantIntoTheSession) {
  versionCheck();
  auto outcome = login();
  ASSERT_TRUE(outcome.succ) << outcome.dict.dump();
  auto session = account();
  EXPECT_TRUE(session->isDidLogin());
  EXPECT_EQ(session->mobile, "13800138000");
  EXPECT_EQ(session->shopName, "演示商户");
  EXPECT_EQ(session->accountName, "demo01");
  auto request = gateway->lastRequest("tvkAccountLogin.do");
  EXPECT_EQ(request->field("account"), "demo01");
  EXPECT_EQ(request->field("pwd"), "demo1234");
  // Empty means the gateway could decrypt every DES field under the key it held for this request.
  EXPECT_TRUE(request->undecryptableFields.empty());
}

TEST_F(TransportTest, LoginAsTheFirstRequestOfAProcessStillWorks) {
  // No request has built headers yet: encrypting the login fields makes the first key, and
  // the login itself carries its exchange.
  auto outcome = login();
  ASSERT_TRUE(outcome.succ) << outcome.dict.dump();
  // The exchange rides on the login request itself, because no earlier request made one.
  EXPECT_TRUE(gateway->lastRequest("tvkAccountLogin.do")->keyExchanged);
  EXPECT_TRUE(account()->isDidLogin());
}

TEST_F(TransportTest, WrongPasswordIsAnErrorReplyWithTheServersText) {
  auto outcome = login("demo01", "wrong-password");
  EXPECT_FALSE(outcome.succ);
  // On failure the server's own text reaches both the outcome and the model.
  EXPECT_EQ(outcome.dict["errDesc"], "用户名或密码错误");
  EXPECT_EQ(account()->errorMessage(), "用户名或密码错误");
  EXPECT_EQ(account()->errorCode(), "01");
  EXPECT_FALSE(account()->isDidLogin());
}

TEST_F(TransportTest, KeyOlderThanSixHoursIsExchangedAgainWithFieldsUnderTheOldKey) {
  // All ages are measured on the fake clock, so six hours pass without waiting.
  FakeClockScope clock;
  versionCheck();
  ASSERT_TRUE(login().succ);
  auto session = security()->sessionId();
  // Saved so the test can show that the key really changed.
  auto oldKey = security()->securekey();

  // 21600 seconds is six hours. The extra second puts the key just past the limit.
  clock.advance(21600s + 1s);
  Outcome outcome;
  account()->rmMerchantInfoResponse(recordInto(outcome));
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_TRUE(outcome.succ) << outcome.dict.dump();

  auto request = gateway->lastRequest("tvkGetMerchantInfo.do");
  // The session survives the key exchange unchanged.
  EXPECT_EQ(request->header("X-VLSessionID"), session);
  EXPECT_TRUE(request->keyExchanged);
  // "account" was encrypted before the headers made the new key, and still decrypted.
  EXPECT_EQ(request->field("account"), "demo01");
  EXPECT_TRUE(request->undecryptableFields.empty());
  EXPECT_NE(security()->securekey(), oldKey);
  // The merchant stayed logged in on the same session, and its reply decrypts under the new key.
  EXPECT_EQ(account()->name, "张三");
}

TEST_F(TransportTest, KeyExchangeNeededWithMessageFailsAndForcesAnExchange) {
  versionCheck();
  // true makes the gateway send a message with the S131 reply.
  gateway->injectKeyExchangeNeeded(true);
  auto outcome = post("tvkVersionDesc.do");
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(lastModel->errorCode(), "S131");
  // With a message, S131 marks the seed as expired. The next request must then exchange again.
  EXPECT_TRUE(security()->isSeedExperied());
  // Only the request this second post sends is checked, not its outcome.
  post("tvkVersionDesc.do");
  EXPECT_TRUE(gateway->lastRequest("tvkVersionDesc.do")->keyExchanged);
}

// Without a message, S131 counts as success. The reply hook sees "00" while errorCode keeps
// "S131", and the seed is left alone.
TEST_F(TransportTest, KeyExchangeNeededWithoutMessageIsASuccessThatTheModelSeesAs00) {
  versionCheck();
  gateway->injectKeyExchangeNeeded(false);
  auto model = std::make_shared<RecordingModel>();
  auto outcome = post("tvkVersionDesc.do", model);
  EXPECT_TRUE(outcome.succ);
  EXPECT_EQ(outcome.dict["responseCode"], "S131");
  EXPECT_EQ(model->seen["responseCode"], "00");
  EXPECT_EQ(model->errorCode(), "S131");
  EXPECT_FALSE(security()->isSeedExperied());
}

TEST_F(TransportTest, LoginExpiredWithMessageLogsOutBeforeTheBlockRuns) {
  ASSERT_TRUE(login().succ);
  auto before = account();
  gateway->injectLoginExpired(true);
  Outcome outcome;
  bool loggedOutInBlock = false;
  // The block inspects the global account at the moment it runs. This shows the logout has already
  // replaced the model it was called on.
  before->rmMerchantInfoResponse([&](const std::shared_ptr<BaseModel>&, const platform::Value& dict, bool succ) {
    loggedOutInBlock = GolableAttribute::accountModel() != before && !GolableAttribute::accountModel()->isDidLogin();
    // Setting the outcome marks it finished, which ends waitFor.
    outcome = {true, succ, dict};
  });
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_FALSE(outcome.succ);
  EXPECT_TRUE(loggedOutInBlock);
  EXPECT_EQ(before->errorCode(), "99");
}

TEST_F(TransportTest, ErrorCodesWithoutMessage) {
  versionCheck();
  struct Case {
    std::string code;
    bool succ;
  } cases[] = {{"99", false}, {"0001", false}, {"000", true}, {"S131", true}, {"00", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Captured on each pass so every code is checked against the account present just before it.
    auto before = account();
    gateway->injectErrorCode(c.code, std::nullopt);
    auto outcome = post("tvkVersionDesc.do");
    EXPECT_EQ(outcome.succ, c.succ);
    if (!c.succ) {
      EXPECT_EQ(lastModel->errorMessage(), "服务异常");
    }
    // Not even "99" logs out when no message comes with it.
    EXPECT_EQ(account(), before) << "no logout without a message";
  }
}

TEST_F(TransportTest, TransportFailuresGiveTheNetworkText) {
  versionCheck();
  // An HTTP status of 500 fails at the transport level, before any reply is decoded.
  gateway->injectHttpStatus(500);
  auto outcome = post("tvkVersionDesc.do");
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(lastModel->errorMessage(), "网络连接异常，请稍候再试！");
  EXPECT_TRUE(outcome.dict.contains("err"));
  EXPECT_TRUE(outcome.dict.contains("errDesc"));
}

TEST_F(TransportTest, UndecodableRepliesFailWithServiceText) {
  versionCheck();
  // Garbage, a Lua syntax error and a data field that is not a table all end in the same service
  // text.
  for (auto kind : {sim::MalformedBody::garbage, sim::MalformedBody::luaSyntaxError, sim::MalformedBody::dataNotTable}) {
    gateway->injectMalformedBody(kind);
    auto outcome = post("tvkVersionDesc.do");
    EXPECT_FALSE(outcome.succ);
    EXPECT_EQ(lastModel->errorMessage(), "服务异常");
  }
}

TEST_F(TransportTest, ForeignCertificateIsRefused) {
  versionCheck();
  HttpServiceAFNetworkImp::resetCache();
  // The switch happens after the version check, so only the next post meets the foreign
  // certificate.
  ASSERT_TRUE(gateway->serveForeignCertificate(true));
  auto outcome = post("tvkVersionDesc.do");
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(lastModel->errorMessage(), "网络连接异常，请稍候再试！");
  EXPECT_EQ(outcome.dict["err"]["code"], service_error::kServerCertificateUntrusted);
  // The gateway never received the action, so the request was refused before its body was handled.
  EXPECT_EQ(gateway->lastRequest("tvkVersionDesc.do"), std::nullopt);
}

TEST_F(TransportTest, TimeOutAndCancel) {
  versionCheck();
  gateway->injectDelay(5s, {"tvkVersionDesc.do", true});

  auto model = std::make_shared<RecordingModel>();
  // 0.4 seconds runs out long before the 5-second delay injected above.
  model->setTimeout(0.4);
  auto outcome = post("tvkVersionDesc.do", model);
  EXPECT_FALSE(outcome.succ);
  EXPECT_EQ(model->errorMessage(), "请求服务器超时");
  EXPECT_EQ(outcome.dict["err"]["code"], service_error::kTimedOut);

  Outcome cancelled;
  auto other = std::make_shared<RecordingModel>();
  // rmAction returns the service, so the test can cancel it before any reply arrives.
  auto service = other->rmAction("tvkVersionDesc.do", platform::Value::object(), recordInto(cancelled));
  service->canncel();
  ASSERT_TRUE(waitFor(cancelled));
  EXPECT_FALSE(cancelled.succ);
  EXPECT_EQ(other->errorMessage(), "网络连接异常，请稍候再试！");
  // Clears the delay and any other injected fault.
  gateway->clearFaults();
}

TEST_F(TransportTest, TwoModelsShareOneServicePerActionAndBothComplete) {
  versionCheck();
  auto first = std::make_shared<RecordingModel>();
  auto second = std::make_shared<RecordingModel>();
  Outcome a, b;
  platform::Value fields{{"version", "3.7.0"}, {"platform", "IPHONE"}, {"channel", "PQM"}};
  auto serviceA = first->rmAction("tvkVersionDesc.do", fields, recordInto(a));
  auto serviceB = second->rmAction("tvkVersionDesc.do", fields, recordInto(b));
  // Two models posting the same action get the same service object.
  EXPECT_EQ(serviceA, serviceB);
  // pumpUntil is used because two separate outcomes must finish.
  ASSERT_TRUE(pumpUntil([&] { return a.finished && b.finished; }));
  EXPECT_TRUE(a.succ);
  EXPECT_TRUE(b.succ);
}

TEST_F(TransportTest, UploadOfAReleasedModelReportsNothing) {
  ASSERT_TRUE(login().succ);
  bool called = false;
  {
    auto model = std::make_shared<RecordingModel>();
    model->rmActionUploadFormData("tvkUploadPicInfo.do", platform::Bytes{1, 2, 3}, "pic", platform::Value::object(),
                                  [&](const std::shared_ptr<BaseModel>&, const platform::Value&, bool) { called = true; },
                                  nullptr);
  }
  // First wait until the upload has reached the gateway.
  pumpUntil([&] { return gateway->lastRequest("tvkUploadPicInfo.do").has_value(); });
  // The predicate is always false, so this pumps the full 300ms and gives a reply time to come
  // back.
  pumpUntil([] { return false; }, 300ms);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace velmora::test
