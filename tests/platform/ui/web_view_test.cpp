// The web view host: navigations the delegate decides, loads a test answers, scripts recorded.
#include <gtest/gtest.h>

#include "platform/ui/web_view_host.h"
#include "tests/platform/ui/ui_test.h"

namespace platform::test {
namespace {

class ShopBridge : public WebViewDelegate {
 public:
  // rfind with a start of 0 can match only at position 0, so this is a prefix test. Every URL
  // asked about is recorded first, whether or not it is refused.
  bool shouldStartLoadWithRequest(WebViewHost&, const WebRequest& request, WebNavigationType type) override {
    asked.push_back(request.url);
    // The page talks to the app through its own scheme; such links never load.
    return request.url.rfind("velmora://", 0) != 0;
  }
  void webViewDidStartLoad(WebViewHost&) override { events.push_back("start"); }
  void webViewDidFinishLoad(WebViewHost& web) override { events.push_back("finish " + web.documentTitle()); }
  void didFailLoadWithError(WebViewHost&, const std::string& error) override { events.push_back("fail " + error); }
  std::vector<std::string> asked;
  std::vector<std::string> events;
};

TEST_F(UITest, AWebPageLoadsNavigatesAndRunsScriptsAsTheTestAnswers) {
  auto root = std::make_shared<ViewController>();
  window->setRootViewController(root);
  auto web = std::make_shared<WebViewHost>(Rect{0, 0, 320, 500});
  root->view()->addSubview(web);
  auto bridge = std::make_shared<ShopBridge>();
  web->setDelegate(bridge);
  // The responder picks each load's outcome from the URL. "/fail" fails with an error text,
  // "/slow" is held until finishLoad, and any other URL finishes with the title "商城".
  web->setLoadResponder([](const WebRequest& r) {
    if (r.url.find("/fail") != std::string::npos) return WebLoadOutcome{WebLoadOutcome::Kind::fail, "网络错误", {}};
    if (r.url.find("/slow") != std::string::npos) return WebLoadOutcome{WebLoadOutcome::Kind::hold, {}, {}};
    return WebLoadOutcome{WebLoadOutcome::Kind::finish, {}, "商城"};
  });

  // The load is in progress at once, but its outcome arrives only at settle. Until then the
  // rendered line shows "(loading)", and afterwards the quoted title.
  web->loadRequest({"https://shop.example/index"});
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(screen.renderScreen(), "web: https://shop.example/index (loading)\n");
  screen.settle();
  EXPECT_EQ(bridge->events, (std::vector<std::string>{"start", "finish 商城"}));
  EXPECT_EQ(screen.renderScreen(), "web: https://shop.example/index \"商城\"\n");

  // A navigation the delegate refuses answers false and leaves the current request unchanged.
  EXPECT_FALSE(web->navigate({"velmora://pay?order=42"}));
  EXPECT_EQ(web->currentRequest()->url, "https://shop.example/index");
  EXPECT_TRUE(web->navigate({"https://shop.example/fail"}));
  screen.settle();
  EXPECT_EQ(bridge->events.back(), "fail 网络错误");

  web->loadRequest({"https://shop.example/slow"});
  screen.settle();
  EXPECT_TRUE(web->isLoading()) << "held until the test answers";
  web->finishLoad("慢页");
  EXPECT_EQ(bridge->events.back(), "finish 慢页");
  // The failed page is kept in history: going back from the slow page lands on "/fail".
  web->goBack();
  EXPECT_EQ(web->currentRequest()->url, "https://shop.example/fail");

  // Every evaluated script is recorded in order, including those whose answer is empty.
  web->setScriptResponder([](const std::string& s) { return s == "document.title" ? "商城" : ""; });
  EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), "商城");
  web->stringByEvaluatingJavaScript("payResult('00')");
  EXPECT_EQ(web->evaluatedScripts(), (std::vector<std::string>{"document.title", "payResult('00')"}));
}

}  // namespace
}  // namespace platform::test
