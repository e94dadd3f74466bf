/*
 * Wraps HttpClient::post so its completion writes into a shared Reported, kept alive by both the
 * lambda and the caller. finished() turns the main run loop until a completion has landed. postTo
 * builds a form request with a 10-second default timeout.
 */
#pragma once
// Sends a request and keeps what its completion reported, for the tests to wait on and read.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/net/http_client.h"

namespace platform::nettest {

struct Reported {
  // Counts every call so a test can catch a second completion.
  int completions = 0;
  // Becomes false once any call runs off the main thread, and stays false.
  bool allOnMainThread = true;
  std::shared_ptr<const HttpResponse> response;
  Bytes body;
  std::optional<HttpError> error;

  std::string bodyText() const { return std::string(body.begin(), body.end()); }
  int errorCode() const { return error ? error->code : 0; }
};

inline std::shared_ptr<Reported> send(HttpClient& client, HttpRequest request,
                                      UploadProgress progress = {},
                                      std::shared_ptr<HttpTask>* task = nullptr) {
  auto reported = std::make_shared<Reported>();
  auto started = client.post(
      std::move(request),
      [reported](std::shared_ptr<const HttpResponse> response, const Bytes& body,
                 const std::optional<HttpError>& error) {
        ++reported->completions;
        reported->allOnMainThread = reported->allOnMainThread && RunLoop::isMainThread();
        reported->response = std::move(response);
        reported->body = body;
        reported->error = error;
      },
      std::move(progress));
  // The task is handed out only on request, for tests that cancel.
  if (task) *task = started;
  return reported;
}

inline bool finished(const std::shared_ptr<Reported>& reported) {
  // Returns runUntil's result, which the tests assert on.
  return RunLoop::main().runUntil([&] { return reported->completions > 0; });
}

inline HttpRequest postTo(std::string path, FormFields fields = {}, double timeoutSeconds = 10) {
  HttpRequest request;
  request.path = std::move(path);
  request.fields = std::move(fields);
  request.timeoutSeconds = timeoutSeconds;
  return request;
}

}  // namespace platform::nettest
