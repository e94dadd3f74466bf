/*
 * Builds form bodies and request URLs with curl's escaping and URL parser. Every curl-allocated
 * string is copied into a std::string and freed with curl_free, and the URL handle is freed by a
 * unique_ptr.
 */
#include "platform/net/internal/form_encoding.h"

#include <curl/curl.h>

#include <memory>

namespace platform::net {
namespace {

std::string escape(const std::string& text) {
  // The handle argument of curl_easy_escape has been unused since curl 7.82.
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  // A null result from curl gives an empty string.
  if (!escaped) return {};
  std::string result(escaped);
  curl_free(escaped);
  return result;
}

struct UrlFree {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string result(text);
  curl_free(text);
  return result;
}

}  // namespace

// An empty list gives an empty body, and an empty value still writes its "name=" pair.
std::string urlEncodedForm(const FormFields& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += escape(name);
    body += '=';
    body += escape(value);
  }
  return body;
}

std::optional<ResolvedUrl> resolveUrl(const std::string& baseUrl, const std::string& path) {
  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  if (!url) return std::nullopt;
  std::string base = baseUrl;
  if (!base.empty() && base.back() != '/') base += '/';
  if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // Setting a second URL on the handle resolves it relative to the first.
  if (!path.empty() && curl_url_set(url.get(), CURLUPART_URL, path.c_str(), 0) != CURLUE_OK)
    return std::nullopt;

  // An empty path skips the second set, so the result is the base with its added slash.
  auto full = part(url.get(), CURLUPART_URL);
  auto host = part(url.get(), CURLUPART_HOST);
  if (!full || !host || host->empty()) return std::nullopt;
  // IPv6 literals come back bracketed, so "[::1]" is stored as "::1".
  if (host->size() >= 2 && host->front() == '[' && host->back() == ']')
    *host = host->substr(1, host->size() - 2);
  return ResolvedUrl{*full, *host};
}

}  // namespace platform::net
