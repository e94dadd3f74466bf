/*
 * Serves HTTPS on the loopback address with a certificate and key given as PEM text, and hands
 * each request to a POST or GET handler. start() parses the PEM pair, builds the server and
 * registers one POST route and one GET route under kGatewayBasePath. It then binds the port and
 * runs the accept loop on a thread of its own. Each request is turned into an IncomingRequest, and
 * the handler's OutgoingReply is copied back into the response. stop() ends that loop, joins the
 * thread and drops the server. Impl holds the handlers, the server, the thread and a flag that the
 * thread sets when its loop returns.
 */
#include "sim/gateway/tls_listener.h"

#include <atomic>
#include <thread>

#include <openssl/pem.h>
#include <openssl/x509.h>
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

namespace sim {
namespace {

struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct X509Deleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// Wraps the PEM text in a read-only memory BIO for the PEM readers. The BIO reads the caller's
// bytes in place, so it must not outlive `pem`; the callers use it only within one full
// expression.
std::unique_ptr<BIO, BioDeleter> memoryBio(std::string_view pem) {
  return std::unique_ptr<BIO, BioDeleter>(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
}

// Form fields in body order (the server library's parsed map loses the order).
void readUrlEncoded(const std::string& body, IncomingRequest& request) {
  size_t at = 0;
  // The `<=` gives an empty body, or one ending in '&', a last pass over an empty pair, which is
  // skipped. After the final pair, `end` is body.size(), so `at` becomes size+1 and the loop
  // stops. For example, "a=1&&b" gives ("a","1") and ("b",""), and the empty middle pair is
  // dropped.
  while (at <= body.size()) {
    size_t end = body.find('&', at);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(at, end - at);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      const std::string name = pair.substr(0, equals);
      // A pair with no '=' becomes a field with an empty value; substr(0, npos) above has already
      // taken the whole pair as its name.
      const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
      // Name and value are each percent-decoded, and the `true` makes '+' read as a space, as form
      // encoding requires.
      request.fields.emplace_back(httplib::detail::decode_url(name, true),
                                  httplib::detail::decode_url(value, true));
    }
    at = end + 1;
  }
}

IncomingRequest incoming(const httplib::Request& req) {
  IncomingRequest request;
  // The action is the route's first capture group, the path segment after the base path, or empty
  // when there is none.
  request.action = req.matches.size() > 1 ? req.matches[1].str() : std::string();
  for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
  if (req.is_multipart_form_data()) {
    for (const auto& [name, part] : req.files) {
      // Multipart parts without a file name count as ordinary form fields; parts with a file name
      // go to `files` with their type and content.
      if (part.filename.empty()) {
        request.fields.emplace_back(name, part.content);
      } else {
        request.files.push_back({name, part.filename, part.content_type, part.content});
      }
    }
  } else if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") == 0) {
    readUrlEncoded(req.body, request);
  }
  return request;
}

// Copies status, headers and body onto the response; set_content also sets the Content-Type from
// reply.contentType.
void respond(const OutgoingReply& reply, httplib::Response& res) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name.c_str(), value);
  res.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace

struct TlsListener::Impl {
  PostHandler post;
  GetHandler get;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  // Set by the listening thread once listen_after_bind returns, for any reason. It is atomic
  // because start() polls it and isRunning() reads it from other threads.
  std::atomic<bool> listenEnded{false};
  uint16_t port = 0;
};

TlsListener::TlsListener(PostHandler post, GetHandler get) : impl_(std::make_unique<Impl>()) {
  impl_->post = std::move(post);
  impl_->get = std::move(get);
}

TlsListener::~TlsListener() { stop(); }

// Stops any earlier server first, so a second start replaces the old port rather than adding one.
bool TlsListener::start(uint16_t port, std::string_view certificatePem, std::string_view keyPem) {
  stop();
  std::unique_ptr<X509, X509Deleter> cert(PEM_read_bio_X509(memoryBio(certificatePem).get(), nullptr, nullptr, nullptr));
  std::unique_ptr<EVP_PKEY, KeyDeleter> key(
      PEM_read_bio_PrivateKey(memoryBio(keyPem).get(), nullptr, nullptr, nullptr));
  // Either half failing to parse returns false before a server exists, which leaves the listener
  // stopped.
  if (!cert || !key) return false;
  auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());  // takes its own references
  if (!server->is_valid()) return false;
  // Headers and body go out in separate writes; without this each reply waits on a delayed ACK.
  server->set_tcp_nodelay(true);

  // POST takes exactly one path segment after the base, so "/vlpySft/login" gives the action
  // "login" and "/vlpySft/a/b" matches no POST route. GET takes the rest of the path, slashes
  // included.
  const std::string base(kGatewayBasePath);
  // The route handlers capture `this`; the destructor calls stop(), which joins the accept thread
  // before Impl and its handlers go away.
  server->Post(base + "([^/]+)", [this](const httplib::Request& req, httplib::Response& res) {
    respond(impl_->post(incoming(req)), res);
  });
  server->Get(base + "(.+)", [this](const httplib::Request& req, httplib::Response& res) {
    auto reply = impl_->get(req.matches[1].str());
    // A GET handler returning nullopt yields a 404 with an empty body.
    if (reply) {
      respond(*reply, res);
    } else {
      res.status = 404;
    }
  });

  // bind_to_any_port returns the chosen port or a negative value, while bind_to_port returns only
  // success. The `bound <= 0` check covers failure from either.
  int bound = -1;
  if (port == 0) {
    bound = server->bind_to_any_port("127.0.0.1");
  } else if (server->bind_to_port("127.0.0.1", port)) {
    bound = port;
  }
  if (bound <= 0) return false;

  impl_->port = static_cast<uint16_t>(bound);
  impl_->server = std::move(server);
  impl_->listenEnded = false;
  // The thread captures the raw Impl pointer. Impl lives as long as the listener, whose destructor
  // joins the thread through stop().
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server->listen_after_bind();
    impl->listenEnded = true;
  });
  // The port accepts connections already; wait only until stop() can reach the accept loop,
  // since a stop before the loop runs would be lost.
  while (!impl_->server->is_running() && !impl_->listenEnded) std::this_thread::yield();
  return true;
}

// Does nothing when never started or already stopped. The order stop, join, reset keeps the server
// alive until its accept thread has left it.
void TlsListener::stop() {
  if (!impl_->server) return;
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
}

// False after stop() has reset the server, and also when the accept loop ended by itself.
bool TlsListener::isRunning() const { return impl_->server != nullptr && !impl_->listenEnded; }

// Keeps the last bound port after stop().
uint16_t TlsListener::port() const { return impl_->port; }

}  // namespace sim
