#pragma once
// What a request ends with: the server's response (status and header fields) and, on failure,
// an error whose code follows the phone platform's URL-loading error numbers.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpError {
  static constexpr int kUnknown = -1;
  static constexpr int kCancelled = -999;
  static constexpr int kBadRequest = -1000;  // the URL or a header field could not be used
  static constexpr int kTimedOut = -1001;
  static constexpr int kCannotFindHost = -1003;
  static constexpr int kCannotConnectToHost = -1004;
  static constexpr int kNetworkConnectionLost = -1005;
  static constexpr int kBadServerResponse = -1011;  // also: status outside 200 to 299
  static constexpr int kSecureConnectionFailed = -1200;
  static constexpr int kServerCertificateUntrusted = -1202;

  int code = kUnknown;
  std::string description;
};

using HttpHeaderFields = std::vector<std::pair<std::string, std::string>>;

class HttpResponse {
 public:
  HttpResponse(std::string url, int statusCode, HttpHeaderFields headerFields);

  const std::string& url() const { return url_; }
  int statusCode() const { return statusCode_; }
  bool isSuccess() const { return statusCode_ >= 200 && statusCode_ <= 299; }

  // Header fields as received, in order, names spelled as the server sent them.
  const HttpHeaderFields& headerFields() const { return headerFields_; }
  // The value of a header field, name matched without regard to case; a field sent more than
  // once gives its values joined by ", ".
  std::optional<std::string> header(std::string_view name) const;
  // Every field once, under the first spelling of its name, repeated fields joined as above.
  std::map<std::string, std::string> allHeaderFields() const;

 private:
  std::string url_;
  int statusCode_;
  HttpHeaderFields headerFields_;
};

}  // namespace platform
