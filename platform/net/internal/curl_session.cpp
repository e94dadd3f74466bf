/*
 * Runs one HTTP POST through libcurl on the calling thread and returns the status, header fields,
 * body and an error mapped to the URL-loading codes. perform resolves the URL, checks the header
 * fields, and builds an easy handle whose callbacks fill a Transfer record. It then drives that
 * handle through the session's multi handle, polling until the transfer is done, fails, times out
 * or is cancelled. At each new connection, TLS chain verification is replaced by a callback into
 * the session's CertificateGate, which holds the certificate test, the host of the current
 * transfer and any refusal. The gate's host and refusal are per-transfer state in one shared
 * object, so transfers on a session need to run one at a time.
 */
#include "platform/net/internal/curl_session.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "platform/foundation/dispatch_queue.h"
#include "platform/net/internal/certificate_test.h"
#include "platform/net/internal/form_encoding.h"

namespace platform::net {
namespace {

void initialiseCurlOnce() {
  static std::once_flag once;
  // curl_global_init is not safe to run concurrently or repeatedly, so call_once guards it for
  // every session.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// OpenSSL calls back with nothing but the pointer given to its SSL_CTX, and an SSL_CTX lives as
// long as its connection, which may outlast the request that opened it. So the callback gets the
// session's gate, which outlives every connection, and the gate holds what the current
// transfer needs.
struct CertificateGate {
  explicit CertificateGate(const SecurityPolicy& policy) : test(policy) {}
  CertificateTest test;
  std::string host;
  std::optional<std::string> refusal;
};

// Returning 1 with X509_V_OK accepts the chain. Returning 0 fails the handshake, and the reason is
// kept in the gate so perform reports it instead of curl's generic verification error.
int verifyServerChain(X509_STORE_CTX* storeCtx, void* arg) {
  auto* gate = static_cast<CertificateGate*>(arg);
  auto verdict = gate->test.evaluate(X509_STORE_CTX_get0_cert(storeCtx),
                                     X509_STORE_CTX_get0_untrusted(storeCtx), gate->host);
  if (verdict.trusted) {
    X509_STORE_CTX_set_error(storeCtx, X509_V_OK);
    return 1;
  }
  gate->refusal = verdict.reason;
  X509_STORE_CTX_set_error(storeCtx, X509_V_ERR_APPLICATION_VERIFICATION);
  return 0;
}

CURLcode installCertificateTest(CURL*, void* sslCtx, void* gate) {
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  // The callback replaces OpenSSL's chain verification for this connection; VERIFY_PEER makes
  // its refusal end the handshake. curl's own checks then only read our verdict and repeat the
  // host check, which the certificate test has already passed.
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(ctx, verifyServerChain, gate);
  return CURLE_OK;
}

// Per-transfer state reached by the callbacks through their user pointers. It lives on perform's
// stack, which outlasts the transfer because perform removes the handle before returning.
struct Transfer {
  const std::atomic<bool>* cancelled = nullptr;
  std::shared_ptr<const UploadProgress> progress;
  // Upload bytes already reported, so each progress report carries only the increase.
  curl_off_t uploadReported = 0;
  Bytes body;
  HttpHeaderFields headers;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // Returning the full size tells curl every byte was taken; any other value would abort the
  // transfer.
  transfer->body.insert(transfer->body.end(), data, data + size * count);
  return size * count;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    transfer->headers.clear();  // a new response begins (after a 100 Continue, say)
  } else if (line.starts_with(" ") || line.starts_with("\t")) {
    if (!transfer->headers.empty() && !trimmed(line).empty()) {
      transfer->headers.back().second += ' ';
      transfer->headers.back().second += trimmed(line);
    }
  } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    transfer->headers.emplace_back(std::string(trimmed(line.substr(0, colon))),
                                   std::string(trimmed(line.substr(colon + 1))));
  }
  return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploadNow) {
  auto* transfer = static_cast<Transfer*>(user);
  // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK, which perform turns into
  // kCancelled.
  if (transfer->cancelled->load()) return 1;
  if (transfer->progress && uploadNow > transfer->uploadReported) {
    // Example: calls at 0, 16384 and 40000 of 40000 bytes give two reports, with steps 16384 and
    // 23616 and totals 16384 and 40000; the call at 0 reports nothing.
    int64_t step = uploadNow - transfer->uploadReported;
    transfer->uploadReported = uploadNow;
    // Values are captured by copy because the Transfer may be gone by the time the main queue runs
    // the task.
    onMain([progress = transfer->progress, step, total = int64_t{uploadNow},
            expected = int64_t{uploadTotal}] { (*progress)(step, total, expected); });
  }
  return 0;
}

bool isHeaderName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c <= 0x20 || c >= 0x7f || c == ':') return false;
  return true;
}

bool isHeaderValue(const std::string& value) {
  // The explicit length 3 keeps the NUL in the search set; a CR or LF in a value would end the
  // header line.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

struct EasyFree {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

HttpError errorFor(CURLcode code, const char* detail) {
  // The text in curl's error buffer is preferred when set, falling back to the generic message for
  // the code.
  std::string why = detail && *detail ? detail : curl_easy_strerror(code);
  auto error = [&why](int errorCode, const char* text) {
    return HttpError{errorCode, std::string(text) + " (" + why + ")"};
  };
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return error(HttpError::kTimedOut, "The request timed out.");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return error(HttpError::kCannotFindHost, "The server's host name could not be found.");
    case CURLE_COULDNT_CONNECT:
      return error(HttpError::kCannotConnectToHost, "Could not connect to the server.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return error(HttpError::kNetworkConnectionLost, "The network connection was lost.");
    case CURLE_PEER_FAILED_VERIFICATION:
      return error(HttpError::kServerCertificateUntrusted,
                   "The certificate for this server is invalid.");
    case CURLE_SSL_CONNECT_ERROR:
      return error(HttpError::kSecureConnectionFailed,
                   "A secure connection to the server could not be made.");
    case CURLE_WEIRD_SERVER_REPLY:
      return error(HttpError::kBadServerResponse, "The server's reply could not be read.");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return error(HttpError::kBadRequest, "Unsupported URL.");
    default:
      return HttpError{HttpError::kUnknown, why};
  }
}

// Non-finite or non-positive seconds mean 60. The value is capped at 1e6 seconds and kept at 1 ms
// or more, because curl reads 0 as no time-out; e.g. 0.0004 s rounds to 0 and becomes 1, and 2.5 s
// becomes 2500.
long timeoutMillis(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) seconds = 60;
  return std::max(1L, std::lround(std::min(seconds, 1e6) * 1000));
}

}  // namespace

struct CurlSession::Impl {
  explicit Impl(const SecurityPolicy& policy) : gate(policy) {
    initialiseCurlOnce();
    multi = curl_multi_init();
  }
  ~Impl() { curl_multi_cleanup(multi); }

  // The gate is declared first so that it outlives the connections the multi handle keeps.
  CertificateGate gate;
  CURLM* multi = nullptr;
};

CurlSession::CurlSession(const SecurityPolicy& policy) : impl_(std::make_unique<Impl>(policy)) {}
CurlSession::~CurlSession() = default;

// Makes a curl_multi_poll in perform return early; cancel() calls it from whatever thread it runs
// on.
void CurlSession::wakeup() { curl_multi_wakeup(impl_->multi); }

TransferOutcome CurlSession::perform(const std::string& baseUrl, const HttpRequest& request,
                                     const std::atomic<bool>& cancelled,
                                     const std::shared_ptr<const UploadProgress>& progress) {
  TransferOutcome outcome;
  // A path that cannot be resolved against the base URL fails with kBadRequest before any handle
  // is made.
  auto resolved = resolveUrl(baseUrl, request.path);
  if (!resolved) {
    outcome.error =
        HttpError{HttpError::kBadRequest, "Unsupported URL: " + baseUrl + " + " + request.path};
    return outcome;
  }

  std::unique_ptr<curl_slist, ListFree> headerList;
  // Every field is checked before the transfer starts, so one bad field fails the whole request
  // with kBadRequest and nothing is sent.
  for (const auto& [name, value] : request.headers) {
    if (!isHeaderName(name) || !isHeaderValue(value)) {
      outcome.error = HttpError{HttpError::kBadRequest, "header field not allowed: " + name};
      return outcome;
    }
    // "Name;" is curl's way to send a field with an empty value ("Name:" would remove it).
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* grown = curl_slist_append(headerList.get(), line.c_str());
    if (!grown) {
      outcome.error = HttpError{HttpError::kUnknown, "out of memory"};
      return outcome;
    }
    // release followed by reset hands ownership to the list head that curl returned without
    // freeing the list. On failure, the old list stays owned and is freed on return.
    headerList.release();
    headerList.reset(grown);
  }

  // mime and headerList are declared before handle, so they are destroyed after the easy handle
  // that points at them.
  std::unique_ptr<curl_mime, MimeFree> mime;
  std::unique_ptr<CURL, EasyFree> handle(curl_easy_init());
  CURL* easy = handle.get();
  if (!easy) {
    outcome.error = HttpError{HttpError::kUnknown, "could not create a transfer"};
    return outcome;
  }

  Transfer transfer;
  transfer.cancelled = &cancelled;
  transfer.progress = progress;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(easy, CURLOPT_URL, resolved->url.c_str());
  // URLs of any other scheme fail with CURLE_UNSUPPORTED_PROTOCOL, which errorFor maps to
  // kBadRequest.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for name resolution time-outs, which is needed when transfers
  // run on threads other than the main one.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMillis(request.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &installCertificateTest);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &impl_->gate);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  // Progress must be on for the xferinfo callback, which is also where a cancellation aborts a
  // transfer that is on the wire.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

  // Fields become parts in the order given, and the file part is added last.
  if (request.file) {
    mime.reset(curl_mime_init(easy));
    for (const auto& [name, value] : request.fields) {
      curl_mimepart* part = curl_mime_addpart(mime.get());
      curl_mime_name(part, name.c_str());
      curl_mime_data(part, value.data(), value.size());
    }
    const FilePart& file = *request.file;
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, file.fieldName.c_str());
    curl_mime_filename(part, file.fileName.c_str());
    if (!file.contentType.empty()) curl_mime_type(part, file.contentType.c_str());
    curl_mime_data(part, reinterpret_cast<const char*>(file.data.data()), file.data.size());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime.get());
  } else {
    std::string body = urlEncodedForm(request.fields);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // The size is set first so that the copy uses it rather than stopping at a NUL. COPYPOSTFIELDS
    // makes curl copy the body, so the local string may go out of scope.
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  }

  CertificateGate& gate = impl_->gate;
  // The gate is set just before the transfer starts; clearing the refusal keeps a previous
  // transfer's verdict from being reported for this one.
  gate.host = resolved->host;
  gate.refusal.reset();

  CURLM* multi = impl_->multi;
  CURLcode result = CURLE_OK;
  bool done = false;
  bool stoppedByCancel = false;
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    outcome.error = HttpError{HttpError::kUnknown, "could not start the transfer"};
    return outcome;
  }
  // The poll waits at most 1000 ms, so the cancel flag is rechecked at least once a second even
  // without a wakeup.
  while (!done) {
    // Checked before each perform, so a cancellation seen here stops the loop without another curl
    // call.
    if (cancelled.load()) {
      stoppedByCancel = true;
      break;
    }
    int running = 0;
    CURLMcode multiResult = curl_multi_perform(multi, &running);
    int left = 0;
    // Drains every queued message; only the DONE message for this handle ends the loop.
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
        done = true;
      }
    }
    if (done) break;
    // Not done, but either nothing is running or the multi call failed: CURLE_FAILED_INIT reaches
    // errorFor's default case and becomes kUnknown.
    if (multiResult != CURLM_OK || running == 0) {
      result = CURLE_FAILED_INIT;
      break;
    }
    // Sleeps until the socket is ready, curl's own timer (the time-out) is due, or wakeup().
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // The handle is removed before its results are read and before the locals it points at go away.
  curl_multi_remove_handle(multi, easy);

  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // A status of 0 means no response line arrived, so response stays null. A response is kept even
  // when an error follows, e.g. a body cut off after a 200.
  if (status > 0)
    outcome.response = std::make_shared<HttpResponse>(resolved->url, static_cast<int>(status),
                                                      std::move(transfer.headers));
  outcome.body = std::move(transfer.body);

  // The order of the checks decides the error: cancellation, then a refusal recorded by the gate,
  // then curl's own result, then a missing response, then a status outside 200 to 299. A refusal
  // comes before curl's result because it is more specific than curl's peer-verification code.
  // E.g. a 404 with a body gives kBadServerResponse together with the response and the body.
  if (stoppedByCancel || (result == CURLE_ABORTED_BY_CALLBACK && cancelled.load())) {
    outcome.error = HttpError{HttpError::kCancelled, "cancelled"};
  } else if (gate.refusal) {
    outcome.error = HttpError{HttpError::kServerCertificateUntrusted,
                              "The certificate for this server is invalid: " + *gate.refusal};
  } else if (result != CURLE_OK) {
    outcome.error = errorFor(result, errorBuffer);
  } else if (!outcome.response) {
    outcome.error = HttpError{HttpError::kBadServerResponse, "The server sent no response."};
  } else if (!outcome.response->isSuccess()) {
    outcome.error = HttpError{HttpError::kBadServerResponse,
                              "Request failed: status " + std::to_string(status)};
  }
  return outcome;
}

}  // namespace platform::net
