/*
 * Wraps GatewayCore and TlsListener behind a pimpl. The listener calls post for POST requests and
 * core.handleGet for GET requests on its own threads; post lets the core answer and then holds the
 * thread for any injected delay. Configuration goes through core.locked, which passes the state,
 * the action registry and the fault plan to a lambda under the core's lock. lifeMutex serializes
 * start, stop and certificate switches, while running and boundPort are atomics that can be read
 * without it. Delayed replies wait on delayMutex and delayWake, so close can wake them early.
 */
#include "sim/gateway/simulated_gateway.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "sim/gateway/actions/builtin_actions.h"
#include "sim/gateway/embedded_keys.h"
#include "sim/gateway/gateway_core.h"
#include "sim/gateway/tls_listener.h"

namespace sim {

struct SimulatedGateway::Impl {
  // Members are initialized in declaration order, so options and core exist before the listener is
  // built. The callbacks reach core only when a request arrives.
  explicit Impl(Options opts)
      : options(opts),
        listener([this](const IncomingRequest& request) { return post(request); },
                 [this](const std::string& path) { return core.handleGet(path); }) {
    core.setBytecodeReplies(options.bytecodeReplies);
  }

  OutgoingReply post(const IncomingRequest& request) {
    OutgoingReply reply = core.handlePost(request);
    // The wait starts only after handlePost has returned, on the thread serving this request.
    if (reply.delay) holdBack(*reply.delay);
    return reply;
  }

  // Returns at the deadline on platform::Clock or as soon as releasing is set. The loop checks
  // both again after every wake, so an early or spurious return keeps waiting. For example, with a
  // 2-second delay and stop() after half a second, the waiter returns at once.
  void holdBack(platform::Clock::duration delay) {
    std::unique_lock<std::mutex> lock(delayMutex);
    const auto deadline = platform::Clock::now() + delay;
    while (!releasing && platform::Clock::now() < deadline) {
      platform::Clock::waitUntil(delayWake, lock, deadline);
    }
  }

  // The flag is set under delayMutex so a waiter cannot miss it between its check and its wait.
  // Only setting it needs a wake-up.
  void releaseHeld(bool on) {
    {
      std::lock_guard<std::mutex> lock(delayMutex);
      releasing = on;
    }
    if (on) delayWake.notify_all();
  }

  // With lifeMutex held.
  bool listen(uint16_t port) {
    // Clears the flag left by the last close, so delays injected after a restart hold again.
    releaseHeld(false);
    const bool ok = foreign ? listener.start(port, embedded_keys::foreignCertificatePem(),
                                             embedded_keys::foreignPrivateKeyPem())
                            : listener.start(port, embedded_keys::tlsCertificatePem(),
                                             embedded_keys::tlsPrivateKeyPem());
    running = ok;
    if (ok) {
      // Reads the port actually bound, because options.port 0 means any free port, and copies the
      // resulting base URL into the state.
      boundPort = listener.port();
      const std::string url = baseUrlFor(boundPort);
      core.locked([&](GatewayState& state, auto&, auto&) { state.baseUrl = url; });
    }
    return ok;
  }

  void close() {
    // Releasing first lets threads parked in holdBack send their replies instead of sleeping out
    // the delay while the listener stops.
    releaseHeld(true);
    listener.stop();
    running = false;
  }

  static std::string baseUrlFor(uint16_t port) {
    return "https://127.0.0.1:" + std::to_string(port) + "/vlpySft/";
  }

  void addFault(Fault fault) {
    core.locked([&](auto&, auto&, FaultPlan& faults) { faults.add(std::move(fault)); });
  }

  Options options;
  GatewayCore core;
  TlsListener listener;
  mutable std::mutex lifeMutex;  // start, stop and certificate swaps
  bool foreign = false;
  // Readable without lifeMutex, so an observer on a server thread can ask during a stop.
  std::atomic<bool> running{false};
  std::atomic<uint16_t> boundPort{0};

  std::mutex delayMutex;
  std::condition_variable_any delayWake;
  // Guarded by delayMutex.
  bool releasing = false;
};

SimulatedGateway::SimulatedGateway() : SimulatedGateway(Options{}) {}

SimulatedGateway::SimulatedGateway(Options options) : impl_(std::make_unique<Impl>(options)) {}

// Stopping also releases any held replies.
SimulatedGateway::~SimulatedGateway() { stop(); }

bool SimulatedGateway::start() {
  std::lock_guard<std::mutex> lock(impl_->lifeMutex);
  // An already running listener is kept as it is, without binding again.
  if (impl_->listener.isRunning()) return true;
  return impl_->listen(impl_->options.port);
}

void SimulatedGateway::stop() {
  std::lock_guard<std::mutex> lock(impl_->lifeMutex);
  impl_->close();
}

bool SimulatedGateway::isRunning() const { return impl_->running; }

uint16_t SimulatedGateway::port() const { return impl_->boundPort; }

// boundPort is 0 before the first start and keeps the last port after a stop, so the URL reflects
// that.
std::string SimulatedGateway::baseUrl() const { return Impl::baseUrlFor(port()); }

void SimulatedGateway::setBytecodeReplies(bool on) { impl_->core.setBytecodeReplies(on); }

void SimulatedGateway::setVersionInfo(VersionInfo info) {
  impl_->core.locked([&](GatewayState& state, auto&, auto&) { state.version = std::move(info); });
}

VersionInfo SimulatedGateway::versionInfo() const {
  return impl_->core.locked([](GatewayState& state, auto&, auto&) { return state.version; });
}

void SimulatedGateway::setBanners(const std::string& showTab, platform::Value list) {
  impl_->core.locked([&](GatewayState& state, auto&, auto&) { state.banners[showTab] = std::move(list); });
}

void SimulatedGateway::setVerificationCode(std::string code) {
  impl_->core.locked([&](GatewayState& state, auto&, auto&) { state.verificationCode = std::move(code); });
}

void SimulatedGateway::setTerminalIdBeforeLogin(bool on) {
  impl_->core.locked([&](GatewayState& state, auto&, auto&) { state.terminalIdBeforeLogin = on; });
}

void SimulatedGateway::addMerchant(Merchant merchant) {
  impl_->core.locked([&](GatewayState& state, auto&, auto&) {
    // The key is copied out first so it is not read from merchant while merchant is being moved
    // from.
    const std::string account = merchant.account;
    state.merchants.insert_or_assign(account, std::move(merchant));
  });
}

std::optional<Merchant> SimulatedGateway::merchant(const std::string& account) const {
  return impl_->core.locked([&](GatewayState& state, auto&, auto&) -> std::optional<Merchant> {
    auto it = state.merchants.find(account);
    if (it == state.merchants.end()) return std::nullopt;
    // Returns a copy, so changes to it do not reach the store; updateMerchant changes the stored
    // one.
    return it->second;
  });
}

bool SimulatedGateway::updateMerchant(const std::string& account, const std::function<void(Merchant&)>& change) {
  return impl_->core.locked([&](GatewayState& state, auto&, auto&) {
    auto it = state.merchants.find(account);
    if (it == state.merchants.end()) return false;
    // The callback runs while the core's lock is held.
    change(it->second);
    return true;
  });
}

bool SimulatedGateway::addNotice(const std::string& account, MerchantNotice notice) {
  // The notice is stamped from platform::Clock, so a fake clock decides its list time.
  return updateMerchant(account, [&](Merchant& merchant) { putNotice(merchant, notice, platform::Clock::now()); });
}

std::vector<MerchantNotice> SimulatedGateway::notices(const std::string& account) const {
  // Copies the whole merchant under the lock and then extracts its notices; an unknown account
  // gives an empty list.
  auto found = merchant(account);
  return found ? noticesOf(*found) : std::vector<MerchantNotice>{};
}

void SimulatedGateway::setSwiperState(const std::string& csn, SwiperState swiper, std::string merchant,
                                      std::optional<std::string> message) {
  SwiperRecord record{swiper, std::move(merchant), std::move(message)};
  impl_->core.locked([&](GatewayState& state, auto&, auto&) { state.swipers.insert_or_assign(csn, std::move(record)); });
}

std::optional<SwiperRecord> SimulatedGateway::swiperState(const std::string& csn) const {
  return impl_->core.locked([&](GatewayState& state, auto&, auto&) -> std::optional<SwiperRecord> {
    auto it = state.swipers.find(csn);
    if (it == state.swipers.end()) return std::nullopt;
    return it->second;
  });
}

void SimulatedGateway::forgetSessions() {
  impl_->core.locked([](GatewayState& state, auto&, auto&) { state.sessions.forgetAll(); });
}

size_t SimulatedGateway::sessionCount() const {
  return impl_->core.locked([](GatewayState& state, auto&, auto&) { return state.sessions.size(); });
}

void SimulatedGateway::injectLoginExpired(bool withMessage, FaultScope scope) {
  // The login-expired code "99", sent with kLoginExpiredText or without a message.
  injectErrorCode("99", withMessage ? std::optional<std::string>(kLoginExpiredText) : std::nullopt,
                  std::move(scope));
}

void SimulatedGateway::injectKeyExchangeNeeded(bool withMessage, FaultScope scope) {
  injectErrorCode("S131", withMessage ? std::optional<std::string>(kKeyExchangeNeededText) : std::nullopt,
                  std::move(scope));
}

// The scope decides which requests the fault matches; the fault plan keeps it until it is used or
// cleared.
void SimulatedGateway::injectErrorCode(std::string code, std::optional<std::string> message, FaultScope scope) {
  Fault fault;
  fault.kind = Fault::Kind::responseCode;
  fault.scope = std::move(scope);
  fault.code = std::move(code);
  fault.message = std::move(message);
  impl_->addFault(std::move(fault));
}

void SimulatedGateway::injectHttpStatus(int status, FaultScope scope) {
  Fault fault;
  fault.kind = Fault::Kind::httpStatus;
  fault.scope = std::move(scope);
  fault.httpStatus = status;
  impl_->addFault(std::move(fault));
}

void SimulatedGateway::injectDelay(platform::Clock::duration delay, FaultScope scope) {
  Fault fault;
  fault.kind = Fault::Kind::delay;
  fault.scope = std::move(scope);
  fault.delay = delay;
  impl_->addFault(std::move(fault));
}

void SimulatedGateway::injectMalformedBody(MalformedBody kind, FaultScope scope) {
  Fault fault;
  fault.kind = Fault::Kind::malformedBody;
  fault.scope = std::move(scope);
  fault.body = kind;
  impl_->addFault(std::move(fault));
}

void SimulatedGateway::clearFaults() {
  impl_->core.locked([](auto&, auto&, FaultPlan& faults) { faults.clear(); });
}

bool SimulatedGateway::serveForeignCertificate(bool foreign) {
  std::lock_guard<std::mutex> lock(impl_->lifeMutex);
  // Asking for the certificate already in use needs no restart.
  if (impl_->foreign == foreign) return true;
  impl_->foreign = foreign;
  if (!impl_->listener.isRunning()) return true;  // applies at the next start
  // The port is captured before close so the listener binds the same number again. Sessions and
  // merchants live in the core, so they survive the restart.
  const uint16_t port = impl_->listener.port();
  impl_->close();
  return impl_->listen(port);
}

std::vector<ReceivedRequest> SimulatedGateway::receivedRequests() const { return impl_->core.log(); }

std::optional<ReceivedRequest> SimulatedGateway::lastRequest(const std::string& action) const {
  auto log = impl_->core.log();
  // Walks from the end of the log; an empty action matches the last entry.
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (action.empty() || it->action == action) return *it;
  }
  return std::nullopt;
}

void SimulatedGateway::clearRequestLog() { impl_->core.clearLog(); }

void SimulatedGateway::setRequestObserver(std::function<void(const ReceivedRequest&)> observer) {
  impl_->core.setObserver(std::move(observer));
}

// Goes through the core's lock, which lets it run while requests are being served.
void SimulatedGateway::registerAction(std::string action, ActionSpec spec) {
  impl_->core.locked([&](auto&, ActionRegistry& registry, auto&) { registry.add(std::move(action), std::move(spec)); });
}

}  // namespace sim
