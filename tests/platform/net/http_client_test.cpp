/*
 * Exercises HttpClient against a real loopback HTTPS server. The tests cover form and multipart
 * encoding, header handling, status mapping, timeouts, cancellation, per-client ordering and
 * malformed requests. Each test sends through the request_recorder helpers and turns the main run
 * loop with finished() until the completion fires. It then compares what the completion reported
 * with what the server recorded. Clients get a policy built from the gateway's certificate files,
 * matching the server that LoopbackHttpsServer::gateway() starts.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "loopback_https_server.h"
#include "platform/foundation/run_loop.h"
#include "request_recorder.h"

namespace platform::nettest {
namespace {

// readFile turns a missing file into empty bytes, so a wrong path shows up as a TLS failure rather
// than an exception here.
SecurityPolicy gatewayPolicy() {
  SecurityPolicy policy;
  policy.pinnedCertificate = readFile(sourcePath("resources/velmorassl.cer"));
  policy.extraTrustAnchors = {readFile(sourcePath("sim/gateway/keys/tls_cert.pem"))};
  return policy;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Declared before the client so that the client (and its open connections) goes first.
  std::unique_ptr<LoopbackHttpsServer> server = LoopbackHttpsServer::gateway();
  // url() ends with '/', so request paths such as "echo" are relative to it and the response URL
  // is url() + "echo".
  HttpClient client{server->url(), gatewayPolicy()};
};

// The field order must be kept, and reserved and non-ASCII characters must be percent-encoded as
// UTF-8.
TEST_F(HttpClientTest, FormPostRoundTripsFieldsInOrderWithTheRequestHeaders) {
  HttpRequest request = postTo("echo", {{"name", "张三"}, {"sign", "a+b=c&d e"}, {"empty", ""}});
  request.headers = {{"X-VLTUDID", "device-1"}};
  auto reported = send(client, request);
  ASSERT_TRUE(finished(reported));

  EXPECT_FALSE(reported->error) << reported->error->description;
  EXPECT_TRUE(reported->allOnMainThread);
  // '+', '=', '&' and the space become %2B, %3D, %26 and %20, so none can be taken for a
  // separator, and the empty field still appears as "empty=".
  EXPECT_EQ(reported->bodyText(), "name=%E5%BC%A0%E4%B8%89&sign=a%2Bb%3Dc%26d%20e&empty=");
  ASSERT_TRUE(reported->response);
  EXPECT_EQ(reported->response->statusCode(), 200);
  EXPECT_EQ(reported->response->url(), server->url() + "echo");
  EXPECT_EQ(reported->response->header("x-vlsessionid"), "session-7");
  // The lookup ignores case, and the two X-Repeated values set by /echo arrive joined as "one,
  // two".
  EXPECT_EQ(reported->response->header("X-REPEATED"), "one, two");
  EXPECT_EQ(reported->response->allHeaderFields().at("X-Repeated"), "one, two");
  EXPECT_FALSE(reported->response->header("X-Absent"));

  auto seen = server->requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/echo");
  EXPECT_EQ(seen[0].headers.find("X-VLTUDID")->second, "device-1");
  // rfind with position 0 is a prefix test, so a charset parameter after the media type is
  // allowed.
  EXPECT_EQ(seen[0].headers.find("Content-Type")->second.rfind("application/x-www-form-urlencoded", 0), 0u);
  EXPECT_EQ(seen[0].params.find("name")->second, "张三");
  EXPECT_EQ(seen[0].params.find("sign")->second, "a+b=c&d e");
}

// A header set on one request must not carry over to a later request on the same client.
TEST_F(HttpClientTest, HeadersApplyToTheirOwnRequestOnly) {
  HttpRequest first = postTo("echo");
  first.headers = {{"X-First", "1"}, {"X-Shared", "a"}};
  HttpRequest second = postTo("echo");
  second.headers = {{"X-Shared", "b"}};
  auto one = send(client, first);
  auto two = send(client, second);
  ASSERT_TRUE(finished(one));
  ASSERT_TRUE(finished(two));

  auto seen = server->requests();
  ASSERT_EQ(seen.size(), 2u);
  // seen[1] is the second request: X-First must be absent, and X-Shared must appear once with that
  // request's own value.
  EXPECT_EQ(seen[1].headers.count("X-First"), 0u);
  ASSERT_EQ(seen[1].headers.count("X-Shared"), 1u);
  EXPECT_EQ(seen[1].headers.find("X-Shared")->second, "b");
}

TEST_F(HttpClientTest, MultipartCarriesTheFieldsAndOneFileAndReportsUploadProgress) {
  Bytes data(300 * 1024);
  // 300 KiB of bytes repeating with period 251 (7 and 251 share no factor), so a misplaced chunk
  // would not compare equal.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 % 251);
  HttpRequest request = postTo("echo", {{"merchant", "m-1"}, {"note", "签名"}});
  request.file = FilePart{"signature", "byte", "application/octet-stream", data};

  struct Step {
    int64_t written, total, expected;
    bool onMain;
    int completionsBefore;
  };
  std::vector<Step> steps;
  std::shared_ptr<Reported> reported;
  // `reported` is still null while post runs, so the progress lambda relies on never being called
  // from inside send itself.
  reported = send(client, request, [&](int64_t written, int64_t total, int64_t expected) {
    steps.push_back({written, total, expected, RunLoop::isMainThread(), reported->completions});
  });
  ASSERT_TRUE(finished(reported));
  ASSERT_FALSE(reported->error) << reported->error->description;

  auto seen = server->requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].headers.find("Content-Type")->second.rfind("multipart/form-data", 0), 0u);
  const auto& files = seen[0].files;
  ASSERT_EQ(files.count("signature"), 1u);
  const auto& file = files.find("signature")->second;
  EXPECT_EQ(file.filename, "byte");
  EXPECT_EQ(file.content_type, "application/octet-stream");
  EXPECT_TRUE(file.content == std::string(data.begin(), data.end()));
  EXPECT_EQ(files.find("merchant")->second.content, "m-1");
  EXPECT_EQ(files.find("note")->second.content, "签名");

  // Each step gives bytes written since the last call, the running total and the expected total.
  // The written amounts must add up to the final total, totals must strictly grow, and every step
  // must come before the completion.
  ASSERT_FALSE(steps.empty());
  int64_t sum = 0, previous = 0;
  for (const Step& step : steps) {
    sum += step.written;
    EXPECT_GT(step.total, previous);
    previous = step.total;
    EXPECT_TRUE(step.onMain);
    EXPECT_EQ(step.completionsBefore, 0);
  }
  EXPECT_EQ(sum, steps.back().total);
  EXPECT_EQ(steps.back().total, steps.back().expected);
  // The expected size counts the multipart boundaries and the two field parts as well as the
  // 307200 file bytes, so it must exceed them.
  EXPECT_GT(steps.back().expected, static_cast<int64_t>(data.size()));
}

// 201 and 299 count as success (code 0). 404 and 500 fail with kBadServerResponse, yet the
// response and body are still reported.
TEST_F(HttpClientTest, StatusOutside200To299IsAFailureThatKeepsTheResponse) {
  for (int status : {201, 299, 404, 500}) {
    SCOPED_TRACE(status);
    auto reported = send(client, postTo("status/" + std::to_string(status)));
    ASSERT_TRUE(finished(reported));
    ASSERT_TRUE(reported->response);
    EXPECT_EQ(reported->response->statusCode(), status);
    EXPECT_EQ(reported->bodyText(), "status " + std::to_string(status));
    bool success = status < 300;
    EXPECT_EQ(reported->errorCode(), success ? 0 : HttpError::kBadServerResponse);
  }
}

TEST_F(HttpClientTest, ServerThatAnswersTooLateTimesOut) {
  auto start = std::chrono::steady_clock::now();
  // A 0.3 s timeout against /held, which keeps its reply for up to 5 s. Ending well under 3 s
  // shows the client's timeout fired, and no response is kept.
  auto reported = send(client, postTo("held", {}, 0.3));
  ASSERT_TRUE(finished(reported));
  EXPECT_EQ(reported->errorCode(), HttpError::kTimedOut);
  EXPECT_FALSE(reported->response);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(HttpClientTest, CancelEndsTheRequestOnTheWire) {
  std::shared_ptr<HttpTask> task;
  auto reported = send(client, postTo("held"), {}, &task);
  // Waiting until the server holds the request means the cancel hits a request on the wire, not
  // one still queued.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server->heldArrivals() == 1; }));
  EXPECT_FALSE(task->isFinished());

  auto cancelledAt = std::chrono::steady_clock::now();
  task->cancel();
  ASSERT_TRUE(finished(reported));
  // The server still holds its reply (for up to 5 s): the end came from the cancel.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, std::chrono::seconds(3));
  EXPECT_EQ(reported->errorCode(), HttpError::kCancelled);
  EXPECT_TRUE(task->isFinished());
  // A second cancel on a finished task must do nothing; drain delivers anything late so the single
  // completion is really checked.
  task->cancel();
  RunLoop::main().drain();
  EXPECT_EQ(reported->completions, 1);
}

TEST_F(HttpClientTest, CancelledQueuedRequestEndsAtOnceAndIsNeverSent) {
  std::shared_ptr<HttpTask> queued;
  auto first = send(client, postTo("held"));
  // With /held stuck, the client's one-at-a-time sending leaves the echo request in its queue.
  auto second = send(client, postTo("echo"), {}, &queued);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server->heldArrivals() == 1; }));
  EXPECT_TRUE(client.hasPendingRequests());

  queued->cancel();
  ASSERT_TRUE(finished(second));
  EXPECT_EQ(second->errorCode(), HttpError::kCancelled);
  // Cancelling the queued request must not end the one in flight.
  EXPECT_EQ(first->completions, 0);

  server->releaseHeld();
  ASSERT_TRUE(finished(first));
  EXPECT_FALSE(first->error);
  EXPECT_EQ(first->bodyText(), "held");
  RunLoop::main().drain();
  EXPECT_EQ(first->completions + second->completions, 2);
  // Only the held request ever reached the server.
  EXPECT_EQ(server->requests().size(), 1u);
  EXPECT_FALSE(client.hasPendingRequests());
}

// Completions still arrive through the main run loop after the client is gone, each exactly once
// and with kCancelled.
TEST(HttpClientLifetimeTest, DestroyingTheClientCancelsWhatIsPending) {
  auto server = LoopbackHttpsServer::gateway();
  auto client = std::make_unique<HttpClient>(server->url(), gatewayPolicy());
  auto running = send(*client, postTo("held"));
  auto queued = send(*client, postTo("echo"));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server->heldArrivals() == 1; }));

  client.reset();
  ASSERT_TRUE(finished(running));
  ASSERT_TRUE(finished(queued));
  RunLoop::main().drain();
  EXPECT_EQ(running->errorCode(), HttpError::kCancelled);
  EXPECT_EQ(queued->errorCode(), HttpError::kCancelled);
  EXPECT_EQ(running->completions + queued->completions, 2);
}

// /overlap lingers up to 300 ms on the first arrival. With one client, B is sent only after A is
// answered, so the peak is 1 and the order is A, B. With two clients, B arrives while A lingers,
// so the peak is 2.
TEST(HttpClientOrderTest, OneClientSendsOneRequestAtATimeWhileClientsRunSideBySide) {
  for (bool sameClient : {true, false}) {
    SCOPED_TRACE(sameClient ? "one client" : "two clients");
    auto server = LoopbackHttpsServer::gateway();
    HttpClient first(server->url(), gatewayPolicy());
    HttpClient second(server->url(), gatewayPolicy());
    std::vector<std::string> completed;
    auto post = [&](HttpClient& client, std::string tag) {
      HttpRequest request = postTo("overlap");
      request.headers = {{"X-Tag", tag}};
      // The completion pushes into `completed` by reference; runUntil below keeps the vector alive
      // until both completions have fired.
      client.post(request, [&completed, tag](auto, const Bytes&, const auto& error) {
        EXPECT_FALSE(error);
        EXPECT_TRUE(RunLoop::isMainThread());
        completed.push_back(tag);
      });
    };
    post(first, "A");
    post(sameClient ? first : second, "B");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return completed.size() == 2; }));

    if (sameClient) {
      EXPECT_EQ(server->maxOverlap(), 1);
      EXPECT_EQ(server->arrivalOrder(), (std::vector<std::string>{"A", "B"}));
      EXPECT_EQ(completed, (std::vector<std::string>{"A", "B"}));
    } else {
      EXPECT_EQ(server->maxOverlap(), 2);
    }
  }
}

TEST(HttpClientFailureTest, NoServerListeningMeansCannotConnect) {
  // The temporary server is destroyed at the end of this statement, leaving a URL whose port no
  // longer has a listener.
  std::string url = LoopbackHttpsServer::gateway()->url();  // the server is gone again
  HttpClient client(url, gatewayPolicy());
  auto reported = send(client, postTo("echo"));
  ASSERT_TRUE(finished(reported));
  EXPECT_EQ(reported->errorCode(), HttpError::kCannotConnectToHost);
  EXPECT_FALSE(reported->response);
  EXPECT_TRUE(reported->allOnMainThread);
}

TEST_F(HttpClientTest, RequestsThatCannotBeFormedFailWithoutBeingSent) {
  // The cases are a CR LF in a value, an embedded NUL, a space in a name, a colon in a name and an
  // empty name. The NUL needs the length-3 constructor, because a plain char* would stop at it.
  const HttpHeaders badHeaders[] = {
      {{"X-Value", "a\r\nX-Injected: 1"}},
      {{"X-Value", std::string("a\0b", 3)}},
      {{"Bad Name", "v"}},
      {{"Bad:Name", "v"}},
      {{"", "v"}},
  };
  for (const auto& headers : badHeaders) {
    SCOPED_TRACE(headers.begin()->first);
    HttpRequest request = postTo("echo");
    request.headers = headers;
    auto reported = send(client, request);
    ASSERT_TRUE(finished(reported));
    EXPECT_EQ(reported->errorCode(), HttpError::kBadRequest);
  }
  // An unparsable base URL fails with the same kBadRequest code.
  HttpClient noUrl("not a url", gatewayPolicy());
  auto reported = send(noUrl, postTo("echo"));
  ASSERT_TRUE(finished(reported));
  EXPECT_EQ(reported->errorCode(), HttpError::kBadRequest);
  // None of the malformed requests reached the server.
  EXPECT_TRUE(server->requests().empty());
}

}  // namespace
}  // namespace platform::nettest
