/*
 * Runs a cpp-httplib SSL server on its own thread, bound to a free port on a loopback host. It
 * serves four POST routes that record each request and let tests steer reply timing. Both
 * constructors build the server and then call start(), which checks the TLS set-up, installs
 * routes, binds and waits until the server is listening. Route handlers run on server threads and
 * share the recordings and counters with the test thread under one mutex. A condition variable
 * wakes handlers that are holding or lingering.
 */
#include "loopback_https_server.h"

#include <chrono>
#include <stdexcept>

#include "platform/foundation/atomic_file.h"

namespace platform::nettest {

// VELMORA_SOURCE_DIR comes from the build, so paths resolve against the source tree wherever the
// test runs.
std::string sourcePath(const std::string& relative) {
  return std::string(VELMORA_SOURCE_DIR) + "/" + relative;
}

// A missing or unreadable file yields empty bytes rather than an error.
Bytes readFile(const std::string& path) { return readFileBytes(path).value_or(Bytes{}); }

LoopbackHttpsServer::LoopbackHttpsServer(const std::string& certPath, const std::string& keyPath,
                                         std::string bindHost)
    : server_(std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str())),
      bindHost_(std::move(bindHost)) {
  start();
}

LoopbackHttpsServer::LoopbackHttpsServer(std::function<bool(SSL_CTX&)> setup, std::string bindHost)
    : server_(std::make_unique<httplib::SSLServer>(setup)), bindHost_(std::move(bindHost)) {
  start();
}

std::unique_ptr<LoopbackHttpsServer> LoopbackHttpsServer::gateway(std::string bindHost) {
  return std::make_unique<LoopbackHttpsServer>(sourcePath("sim/gateway/keys/tls_cert.pem"),
                                               sourcePath("sim/gateway/keys/tls_key.pem"),
                                               std::move(bindHost));
}

std::unique_ptr<LoopbackHttpsServer> LoopbackHttpsServer::impostor(std::string bindHost) {
  return std::make_unique<LoopbackHttpsServer>(sourcePath("sim/gateway/keys/foreign_cert.pem"),
                                               sourcePath("sim/gateway/keys/foreign_key.pem"),
                                               std::move(bindHost));
}

// Held replies are released first, so a /held handler does not keep stop() and join() waiting for
// up to 5 s.
LoopbackHttpsServer::~LoopbackHttpsServer() {
  releaseHeld();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

void LoopbackHttpsServer::start() {
  if (!server_->is_valid()) throw std::runtime_error("the test server's TLS set-up failed");
  addRoutes();
  server_->set_keep_alive_timeout(1);
  // Binding to any port lets tests run side by side; a result of 0 or less is a failure.
  port_ = server_->bind_to_any_port(bindHost_);
  if (port_ <= 0) throw std::runtime_error("the test server could not bind " + bindHost_);
  thread_ = std::thread([this] {
    server_->listen_after_bind();
    // Set when listening ends, so the wait below cannot spin forever if listening ended without
    // the server ever running.
    listenEnded_ = true;
  });
  // stop() only stops a server that is already listening, so do not hand it out before.
  while (!server_->is_running() && !listenEnded_) std::this_thread::yield();
}

std::string LoopbackHttpsServer::url(const std::string& hostInUrl) const {
  return "https://" + hostInUrl + ":" + std::to_string(port_) + "/";
}

void LoopbackHttpsServer::record(const httplib::Request& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back({request.path, request.body, request.headers, request.files, request.params});
  // Every route records, so arrivals_ counts all requests, with an empty tag for requests without
  // X-Tag; /overlap relies on that count.
  arrivals_.push_back(request.get_header_value("X-Tag"));
  changed_.notify_all();
}

void LoopbackHttpsServer::addRoutes() {
  server_->Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
    record(request);
    response.set_header("X-VLSessionID", "session-7");
    response.set_header("X-Repeated", "one");
    response.set_header("X-Repeated", "two");
    response.set_content(request.body, "text/plain");
  });
  server_->Post(R"(/status/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
    record(request);
    // The \d+ pattern lets only digits through, so stoi receives a number.
    response.status = std::stoi(request.matches[1]);
    response.set_content("status " + std::string(request.matches[1]), "text/plain");
  });
  server_->Post("/held", [this](const httplib::Request& request, httplib::Response& response) {
    record(request);
    // record() has already released the mutex; it is taken again here, and the wait releases it
    // while blocked.
    std::unique_lock lock(mutex_);
    ++heldArrivals_;
    changed_.notify_all();
    // Returns once released or after 5 s; either way the reply is "held".
    changed_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
    response.set_content("held", "text/plain");
  });
  server_->Post("/overlap", [this](const httplib::Request& request, httplib::Response& response) {
    record(request);
    std::unique_lock lock(mutex_);
    // True only when this is the first request the server has recorded on any route.
    bool first = arrivals_.size() == 1;
    // Counts handlers between here and the decrement. When A lingers and B enters, the count
    // reaches 2, maxOverlap_ becomes 2, and B's notify wakes A early.
    maxOverlap_ = std::max(maxOverlap_, ++inOverlap_);
    changed_.notify_all();
    // The first request lingers so that a second one sent in parallel would arrive meanwhile.
    if (first) changed_.wait_for(lock, std::chrono::milliseconds(300), [this] { return inOverlap_ > 1; });
    --inOverlap_;
    response.set_content("overlap", "text/plain");
  });
}

std::vector<RecordedRequest> LoopbackHttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

int LoopbackHttpsServer::heldArrivals() const {
  std::lock_guard lock(mutex_);
  return heldArrivals_;
}

void LoopbackHttpsServer::releaseHeld() {
  std::lock_guard lock(mutex_);
  released_ = true;
  changed_.notify_all();
}

int LoopbackHttpsServer::maxOverlap() const {
  std::lock_guard lock(mutex_);
  return maxOverlap_;
}

std::vector<std::string> LoopbackHttpsServer::arrivalOrder() const {
  std::lock_guard lock(mutex_);
  return arrivals_;
}

}  // namespace platform::nettest
