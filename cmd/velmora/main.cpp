// The app on its embedded defaults: an in-process simulated gateway on a free loopback port,
// the app launched against it, and the merchant's road printed step by step.
//
//   velmora [--gateway https://host:port/vlpySft/ --cert gateway.cer] [--account A --password P]
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/core/app/application_data.h"
#include "app/core/app/deployment.h"
#include "app/core/models/account_model.h"
#include "app/core/models/app_version_model.h"
#include "app/core/notices/sql_kit.h"
#include "app/core/notices/task_handler.h"
#include "app/core/notices/user_notices_model.h"
#include "app/core/security/security_context.h"
#include "app/core/util/log_manager.h"
#include "app/shell/app_delegate.h"
#include "cmd/velmora/transcript.h"
#include "cmd/velmora/wizard_road.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "sim/gateway/simulated_gateway.h"

namespace {

// By default it logs in as demo01 with password demo1234; the gateway and certificate stay unset
// unless given.
struct Options {
  std::optional<std::string> gateway;
  std::optional<std::string> certificate;
  std::string account = "demo01";
  std::string password = "demo1234";
  bool bytecode = false;
  bool verbose = false;
};

void usage() {
  std::puts(
      "usage: velmora [--gateway URL --cert FILE.cer] [--account NAME --password PASSWORD] [--bytecode] [--verbose]\n"
      "  Without --gateway the app talks to a simulated gateway started in this process.\n"
      "  --verbose also prints the app's diagnostic log on standard error.");
}

// Returns no options on any unknown argument, or when a value flag comes last without its value;
// main turns that into usage and exit 2.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    std::optional<std::string> v;
    // value() runs only after the name matches, so i skips past a value only for the flag that
    // owns it.
    if (arg == "--gateway" && (v = value())) {
      options.gateway = v;
    } else if (arg == "--cert" && (v = value())) {
      options.certificate = v;
    } else if (arg == "--account" && (v = value())) {
      options.account = *v;
    } else if (arg == "--password" && (v = value())) {
      options.password = *v;
    } else if (arg == "--bytecode") {
      options.bytecode = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// The outcome of one request, as its completion block saw it.
struct Outcome {
  // finished tells the wait that the completion ran; succ and dict are what the completion
  // reported.
  bool finished = false;
  bool succ = false;
  platform::Value dict;
};

// Drives requests one at a time on the main run loop and prints what each side saw. gateway_ is
// null when talking to an external gateway, and then only the reply is printed.
class Road {
 public:
  Road(sim::SimulatedGateway* gateway, std::shared_ptr<VLAppDelegate> app) : gateway_(gateway), app_(std::move(app)) {}

  // Runs one request, waits for its completion and prints both sides.
  bool step(const std::string& title, const std::string& action, const std::shared_ptr<BaseModel>& model,
            const std::function<void(ModelCompleteBlock)>& send) {
    transcript::heading(title);
    Outcome outcome;
    // The completion writes into the local outcome, which the run loop wait below checks.
    send([&outcome](const std::shared_ptr<BaseModel>&, const platform::Value& dict, bool succ) {
      outcome = {true, succ, dict};
    });
    // Runs the main run loop until the completion fires or 90 seconds pass, so completions
    // delivered on the main loop are handled inside this wait.
    if (!platform::RunLoop::main().runUntil([&] { return outcome.finished; }, std::chrono::seconds(90))) {
      transcript::line("  (no answer)");
      return false;
    }
    if (gateway_) {
      if (auto request = gateway_->lastRequest(action)) transcript::request(*request);
    }
    // The model's error message is printed alongside the reply, whatever the result.
    transcript::reply(outcome.succ, outcome.dict, model->errorMessage());
    return outcome.succ;
  }

  // Prints what the account model and security context hold after the steps, whether or not login
  // succeeded.
  void session() {
    auto account = app_->accountModel();
    auto security = app_->appData()->serviceSecurityContext();
    transcript::heading("Session");
    transcript::keyValue("logged in", account->isDidLogin() ? "yes" : "no");
    transcript::keyValue("account", account->accountName);
    transcript::keyValue("mobile", account->mobile);
    transcript::keyValue("shop", account->shopName);
    transcript::keyValue("merchant", account->name);
    transcript::keyValue("status", std::to_string(account->accountStatus));
    transcript::keyValue("settlement card", account->bankName + " " + account->cardNo);
    // Limits print only when the account holds them.
    if (auto limits = account->cardTranferLimitInfo) {
      transcript::keyValue("day / month limit", limits->dayLimit + " / " + limits->monthLimit);
      transcript::keyValue("credit card limit", limits->creditCardLimit);
    }
    transcript::keyValue("can withdraw", account->isCanWithdraw() ? "yes" : "no");
    transcript::keyValue("session id", security->sessionId());
    transcript::keyValue("terminal user id", security->terminalUserId());
    transcript::keyValue("device id", app_->appData()->udid());
  }

 private:
  sim::SimulatedGateway* gateway_;
  std::shared_ptr<VLAppDelegate> app_;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = parse(argc, argv);
  if (!options) {
    usage();
    return 2;
  }
  // The transcript tells the road; the diagnostic log is for those who ask for it.
  if (!options->verbose) LogManager::setSink([](const std::string&) {});
  // The main thread owns the main run loop from here on.
  platform::RunLoop::main().drain();

  std::unique_ptr<sim::SimulatedGateway> gateway;
  auto& deployment = Deployment::current();
  // With --gateway, the app uses that address and, if given, the certificate. Otherwise --cert is
  // ignored and an in-process gateway is started on port 0, replying with compiled chunks under
  // --bytecode.
  if (options->gateway) {
    deployment.gatewayAddress = *options->gateway;
    if (options->certificate) deployment.pinnedCertificate = *options->certificate;
  } else {
    gateway = std::make_unique<sim::SimulatedGateway>(sim::SimulatedGateway::Options{0, options->bytecode});
    if (!gateway->start()) {
      std::fprintf(stderr, "velmora: the simulated gateway could not listen on a loopback port\n");
      return 1;
    }
    deployment.gatewayAddress = gateway->baseUrl();
  }

  transcript::heading("Launch");
  transcript::keyValue("gateway", deployment.gatewayAddress + (gateway ? "  (simulated, in this process)" : ""));
  // With no pinned certificate set, the bundled certificate's name is shown instead.
  transcript::keyValue("pinned certificate",
                       deployment.pinnedCertificate ? deployment.pinnedCertificate->string() : "velmorassl.cer (bundle)");
  auto app = std::make_shared<VLAppDelegate>();
  platform::Application::shared().launch(app);
  auto data = app->appData();
  transcript::keyValue("channel / oem", data->channelCode() + " / " + data->oemChannelCode());
  transcript::keyValue("app version", data->applicationVersion());

  Road road(gateway.get(), app);
  auto version = std::make_shared<VLAppVersionModel>();
  // The version check's result is not used, so the road goes on to login either way.
  road.step("Version check", "tvkNewVerifyVersion.do", version,
            [&](ModelCompleteBlock done) { version->rmCheckVerWithResponseHandler(std::move(done)); });

  auto account = app->accountModel();
  // Credentials are checked locally first; a problem message ends the program with exit 1 before
  // any login is sent.
  if (auto problem = account->validateActName(options->account, options->password)) {
    std::fprintf(stderr, "velmora: %s\n", problem->c_str());
    return 1;
  }
  bool loggedIn = road.step("Login " + options->account, "tvkAccountLogin.do", account,
                            [&](ModelCompleteBlock done) { account->rmLoginWithResponseHandler(std::move(done)); });
  // Going on needs both the reply's success and the account's logged-in state.
  if (loggedIn && account->isDidLogin()) {
    road.step("Merchant information", "tvkGetMerchantInfo.do", account,
              [&](ModelCompleteBlock done) { account->rmMerchantInfoResponse(std::move(done)); });
    road.step("Limits", "tvkGetLimit.do", account,
              [&](ModelCompleteBlock done) { account->rmTransferLimitWithAppCode("1", std::move(done)); });

    // A successful login starts the notice poller, whose first poll goes out at once.
    transcript::heading("Notices");
    auto poller = VLTaskHandler::sharedInstance();
    // The count taken before starting is the baseline, so the wait ends only on a poll that
    // finishes after this point.
    const uint64_t answered = poller->pollsFinished();
    poller->startTimerTask();
    if (!platform::RunLoop::main().runUntil([&] { return poller->pollsFinished() > answered; },
                                            std::chrono::seconds(90))) {
      transcript::line("  (no answer)");
    } else {
      if (gateway) {
        if (auto request = gateway->lastRequest(kGetUserNoticesAction)) transcript::request(*request);
      }
      // Notices are read from the local store by account name.
      auto notices = SqlKit::sharedAPIKit()->queryNoticeListByAccount(account->accountName);
      transcript::keyValue("notices fetched", std::to_string(notices.size()));
      for (const auto& notice : notices) {
        // A notice with no time prints a run of dashes in its place.
        transcript::keyValue("  " + notice.time.value_or("--------------"), notice.title.value_or(""));
      }
      transcript::keyValue("unread",
                           std::to_string(SqlKit::sharedAPIKit()->getLoginAccountUnReadCount(account->accountName)));
    }
  }
  // The session is printed whether or not login succeeded.
  road.session();
  // The wizard runs only after a login, because short-circuiting skips it otherwise.
  bool paid = loggedIn && account->isDidLogin() && wizard_road::run(1234, gateway.get());

  // The app is reset before the in-process gateway stops. The exit code is 0 only when the wizard
  // run succeeded.
  platform::Application::shared().reset();
  if (gateway) gateway->stop();
  return paid ? 0 : 1;
}
