#pragma once
// A web view without a web engine: it keeps what it was asked to load, asks its delegate about
// every navigation, records the scripts the app runs in the page, and lets a test (or a
// simulated page) answer loads, scripts and link taps.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

class WebViewHost;

struct WebRequest {
  WebRequest() = default;
  WebRequest(std::string u) : url(std::move(u)) {}  // NOLINT: a URL is a request
  std::string url;
  std::string method = "GET";
  std::string body;
  std::map<std::string, std::string> headers;
};

enum class WebNavigationType { linkClicked, formSubmitted, backForward, reload, formResubmitted, other };

class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebViewHost& web, const WebRequest& request, WebNavigationType type) {
    return true;
  }
  virtual void webViewDidStartLoad(WebViewHost& web) {}
  virtual void webViewDidFinishLoad(WebViewHost& web) {}
  virtual void didFailLoadWithError(WebViewHost& web, const std::string& error) {}
};

// How the simulated page answers a load.
struct WebLoadOutcome {
  enum class Kind { finish, fail, hold } kind = Kind::finish;
  std::string error;  // fail
  std::string title;  // finish: the document's title
};

class WebViewHost : public View {
 public:
  WebViewHost();
  explicit WebViewHost(Rect frame);
  ~WebViewHost() override;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> d) { delegate_ = std::move(d); }

  // The app's loads (navigation type "other").
  void loadRequest(WebRequest request);
  void loadHTMLString(std::string html, std::string baseURL = {});
  // A navigation from inside the page (a tapped link, a submitted form, a script changing
  // the location). The delegate may refuse it; false then.
  bool navigate(WebRequest request, WebNavigationType type = WebNavigationType::linkClicked);

  const std::optional<WebRequest>& currentRequest() const { return current_; }
  const std::string& html() const { return html_; }
  const std::string& documentTitle() const { return title_; }
  void setDocumentTitle(std::string t) { title_ = std::move(t); }
  bool isLoading() const { return loading_; }
  void stopLoading();
  void reload();
  bool canGoBack() const { return history_.size() > 1; }
  void goBack();

  // Each load is answered by the responder (by default: finishes on a later turn of the run
  // loop). A held load waits for finishLoad or failLoad.
  void setLoadResponder(std::function<WebLoadOutcome(const WebRequest&)> responder) { responder_ = std::move(responder); }
  void finishLoad(std::string title = {});
  void failLoad(std::string error);

  // Scripts run in the page: recorded; the answer comes from the script responder ("" without one).
  std::string stringByEvaluatingJavaScript(const std::string& script);
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  void setScriptResponder(std::function<std::string(const std::string&)> r) { scriptResponder_ = std::move(r); }

  void describe(ScreenText& out) const override;

 private:
  void start(WebRequest request, std::string html, bool record);

  std::weak_ptr<WebViewDelegate> delegate_;
  std::optional<WebRequest> current_;
  std::string html_;
  std::string title_;
  bool loading_ = false;
  unsigned loadSerial_ = 0;
  std::vector<WebRequest> history_;
  std::function<WebLoadOutcome(const WebRequest&)> responder_;
  std::function<std::string(const std::string&)> scriptResponder_;
  std::vector<std::string> scripts_;
};

}  // namespace platform
