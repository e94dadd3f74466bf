#pragma once
// A real HTTPS server on a loopback address for the client's tests. It records every request it
// answers, and can hold replies back until the test lets them go.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::nettest {

std::string sourcePath(const std::string& relative);
Bytes readFile(const std::string& path);

struct RecordedRequest {
  std::string path;
  std::string body;
  httplib::Headers headers;
  httplib::MultipartFormDataMap files;
  httplib::Params params;
};

class LoopbackHttpsServer {
 public:
  // Serves the certificate chain and key of two PEM files.
  LoopbackHttpsServer(const std::string& certPath, const std::string& keyPath,
                      std::string bindHost = "127.0.0.1");
  // Serves whatever `setup` puts into the TLS context.
  LoopbackHttpsServer(std::function<bool(SSL_CTX&)> setup, std::string bindHost = "127.0.0.1");
  ~LoopbackHttpsServer();

  // The gateway's own certificate, or the impostor's.
  static std::unique_ptr<LoopbackHttpsServer> gateway(std::string bindHost = "127.0.0.1");
  static std::unique_ptr<LoopbackHttpsServer> impostor(std::string bindHost = "127.0.0.1");

  // Routes:
  //   /echo          replies 200 with the request body and a few header fields
  //   /status/<n>    replies with status n and the body "status <n>"
  //   /held          replies "held" once released (or after 5 s, so a broken test cannot hang it)
  //   /overlap       counts requests inside it at once; lingers up to 300 ms for a second one
  std::string url(const std::string& hostInUrl = "127.0.0.1") const;

  std::vector<RecordedRequest> requests() const;
  int heldArrivals() const;
  void releaseHeld();
  int maxOverlap() const;
  std::vector<std::string> arrivalOrder() const;

 private:
  void addRoutes();
  void start();
  void record(const httplib::Request& request);

  std::unique_ptr<httplib::SSLServer> server_;
  std::string bindHost_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::string> arrivals_;
  int heldArrivals_ = 0;
  bool released_ = false;
  int inOverlap_ = 0;
  int maxOverlap_ = 0;
};

}  // namespace platform::nettest
