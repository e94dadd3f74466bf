/*
 * Simulates a web view's load cycle without a page engine: each load is put to the delegate,
 * becomes the current request and reports its start. It then finishes, fails or waits, as the load
 * responder decides. A serial number tags every load, so a completion posted to the main run loop
 * is dropped once a newer load or stopLoading has replaced it.
 */
#include "platform/ui/web_view_host.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/render/screen_text.h"

namespace platform {

WebViewHost::WebViewHost() = default;
WebViewHost::WebViewHost(Rect frame) : View(frame) {}
WebViewHost::~WebViewHost() = default;

void WebViewHost::loadRequest(WebRequest request) {
  if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, request, WebNavigationType::other)) return;
  start(std::move(request), {}, true);
}

void WebViewHost::loadHTMLString(std::string html, std::string baseURL) {
  WebRequest request;
  // An empty base URL becomes about:blank, so an HTML load never leaves the current request with
  // an empty URL.
  request.url = baseURL.empty() ? "about:blank" : std::move(baseURL);
  if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, request, WebNavigationType::other)) return;
  start(std::move(request), std::move(html), true);
}

bool WebViewHost::navigate(WebRequest request, WebNavigationType type) {
  if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, request, type)) return false;
  // Back/forward and reload revisit an existing entry, so only the other navigation types are
  // pushed onto history.
  start(std::move(request), {}, type != WebNavigationType::backForward && type != WebNavigationType::reload);
  return true;
}

void WebViewHost::start(WebRequest request, std::string html, bool record) {
  const auto serial = ++loadSerial_;
  current_ = request;
  html_ = std::move(html);
  title_.clear();
  loading_ = true;
  if (record) history_.push_back(request);
  auto keep = shared();
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
  // The delegate's start callback may itself start another load or stop this one; both bump
  // loadSerial_, and the outdated load ends here.
  if (serial != loadSerial_) return;
  // With no responder the default outcome is finish, so the load completes on a later run-loop
  // turn.
  const auto outcome = responder_ ? responder_(request) : WebLoadOutcome{};
  // A held load stays loading until finishLoad or failLoad is called from outside.
  if (outcome.kind == WebLoadOutcome::Kind::hold) return;
  std::weak_ptr<View> weak = weakAs<View>();
  RunLoop::main().post([weak, serial, outcome] {
    auto self = std::static_pointer_cast<WebViewHost>(weak.lock());
    // Drops the completion if the view is gone, a newer load has begun, or this load was already
    // stopped or ended.
    if (!self || self->loadSerial_ != serial || !self->loading_) return;
    if (outcome.kind == WebLoadOutcome::Kind::fail) {
      self->failLoad(outcome.error);
    } else {
      self->finishLoad(outcome.title);
    }
  });
}

void WebViewHost::finishLoad(std::string title) {
  if (!loading_) return;
  loading_ = false;
  // An empty title keeps the current one, e.g. one set through setDocumentTitle while the load
  // ran.
  if (!title.empty()) title_ = std::move(title);
  auto keep = shared();
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebViewHost::failLoad(std::string error) {
  if (!loading_) return;
  loading_ = false;
  auto keep = shared();
  if (auto d = delegate()) d->didFailLoadWithError(*this, error);
}

void WebViewHost::stopLoading() {
  // No delegate callback is made; the bump turns any posted completion for this load into a no-op.
  ++loadSerial_;
  loading_ = false;
}

void WebViewHost::reload() {
  if (current_) navigate(*current_, WebNavigationType::reload);
}

void WebViewHost::goBack() {
  if (!canGoBack()) return;
  // Drops the current entry so the previous one loads without being pushed again: history [A, B]
  // becomes [A] and A loads.
  history_.pop_back();
  navigate(history_.back(), WebNavigationType::backForward);
}

std::string WebViewHost::stringByEvaluatingJavaScript(const std::string& script) {
  scripts_.push_back(script);
  return scriptResponder_ ? scriptResponder_(script) : std::string();
}

void WebViewHost::describe(ScreenText& out) const {
  std::string line = "web: ";
  if (!current_) {
    line += "(empty)";
  } else if (!html_.empty()) {
    line += "(html) " + current_->url;
  } else {
    line += current_->url;
  }
  // E.g. an HTML load at about:blank titled Hi, still loading, reads: web: (html) about:blank "Hi"
  // (loading).
  if (!title_.empty()) line += " \"" + title_ + "\"";
  if (loading_) line += " (loading)";
  out.text(line);
}

}  // namespace platform
